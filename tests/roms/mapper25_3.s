; Mapper 25: the VRC board test (vrc_board.inc) wired as NES 2.0 submapper 3, VRC2c (A1, A0).

MAPPER = 25
SUBMAPPER = 3
R1 = $2
R2 = $1
R3 = $3
VRC2 = 1
CHR_HALVED = 0

.include "vrc_board.inc"
