; Mapper 23: the VRC board test (vrc_board.inc) wired as VRC4e's lines (A2, A3), under the plain iNES number's decode of A0|A2, A1|A3.

MAPPER = 23
SUBMAPPER = 0
R1 = $4
R2 = $8
R3 = $C
VRC2 = 0
CHR_HALVED = 0

.include "vrc_board.inc"
