; Mapper 25: the VRC board test (vrc_board.inc) wired as NES 2.0 submapper 2, VRC4d (A3, A2).

MAPPER = 25
SUBMAPPER = 2
R1 = $8
R2 = $4
R3 = $C
VRC2 = 0
CHR_HALVED = 0
FOREIGN = $1                  ; another wiring's select 2, select 0 here

.include "vrc_board.inc"
