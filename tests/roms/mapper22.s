; Mapper 22: the VRC board test (vrc_board.inc) wired as VRC2a (A1, A0), whose CHR bank numbers lose their lowest bit.

MAPPER = 22
SUBMAPPER = 0
R1 = $2
R2 = $1
R3 = $3
VRC2 = 1
CHR_HALVED = 1

.include "vrc_board.inc"
