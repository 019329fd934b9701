; Mapper 21: the VRC board test (vrc_board.inc) wired as VRC4a's lines (A1, A2), under the plain iNES number's decode of A1|A6, A2|A7.

MAPPER = 21
SUBMAPPER = 0
R1 = $2
R2 = $4
R3 = $6
VRC2 = 0
CHR_HALVED = 0

.include "vrc_board.inc"
