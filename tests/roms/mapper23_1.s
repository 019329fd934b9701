; Mapper 23: the VRC board test (vrc_board.inc) wired as NES 2.0 submapper 1, VRC4f (A0, A1).

MAPPER = 23
SUBMAPPER = 1
R1 = $1
R2 = $2
R3 = $3
VRC2 = 0
CHR_HALVED = 0
FOREIGN = $8                  ; another wiring's select 2, select 0 here

.include "vrc_board.inc"
