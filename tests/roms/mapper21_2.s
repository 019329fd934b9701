; Mapper 21: the VRC board test (vrc_board.inc) wired as NES 2.0 submapper 2, VRC4c (A6, A7).

MAPPER = 21
SUBMAPPER = 2
R1 = $40
R2 = $80
R3 = $C0
VRC2 = 0
CHR_HALVED = 0
FOREIGN = $4                  ; another wiring's select 2, select 0 here

.include "vrc_board.inc"
