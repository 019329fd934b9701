; Mapper 25: the VRC board test (vrc_board.inc) wired as VRC4b's lines (A1, A0), under the plain iNES number's decode of A1|A3, A0|A2.

MAPPER = 25
SUBMAPPER = 0
R1 = $2
R2 = $1
R3 = $3
VRC2 = 0
CHR_HALVED = 0

.include "vrc_board.inc"
