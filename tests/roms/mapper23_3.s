; Mapper 23: the VRC board test (vrc_board.inc) wired as NES 2.0 submapper 3, VRC2b (A0, A1).

MAPPER = 23
SUBMAPPER = 3
R1 = $1
R2 = $2
R3 = $3
VRC2 = 1
CHR_HALVED = 0

.include "vrc_board.inc"
