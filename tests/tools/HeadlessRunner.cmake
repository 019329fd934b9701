# Tests that drive the headless runner: our own ROMs (always), the public test ROMs (when the
# shared folder is there).
if(NOT TARGET velmora-headless)
  return()
endif()

set(VELMORA_RUN_EXPECT ${CMAKE_CURRENT_LIST_DIR}/scripts/RunExpect.cmake)
set(VELMORA_RUNNER_WORK ${CMAKE_BINARY_DIR}/test-work/runner)
file(MAKE_DIRECTORY ${VELMORA_RUNNER_WORK})

# velmora_runner_test(NAME [EXIT n] [STDOUT regex] [STDERR regex] [PNG file]
#                     [WAV file SAMPLES n [SILENT_FROM i]] [ABSENT file] [FILE file FILE_TEXT regex]
#                     ARGS runner arguments...)
function(velmora_runner_test name)
  cmake_parse_arguments(T "" "EXIT;STDOUT;STDERR;PNG;WAV;SAMPLES;SILENT_FROM;ABSENT;FILE;FILE_TEXT"
                        "ARGS" ${ARGN})
  set(defines)
  if(DEFINED T_EXIT)
    list(APPEND defines -DEXPECT_EXIT=${T_EXIT})
  endif()
  if(DEFINED T_STDOUT)
    list(APPEND defines "-DEXPECT_STDOUT=${T_STDOUT}")
  endif()
  if(DEFINED T_STDERR)
    list(APPEND defines "-DEXPECT_STDERR=${T_STDERR}")
  endif()
  if(DEFINED T_PNG)
    list(APPEND defines -DEXPECT_PNG=${T_PNG})
  endif()
  if(DEFINED T_ABSENT)
    list(APPEND defines -DEXPECT_ABSENT=${T_ABSENT})
  endif()
  if(DEFINED T_FILE)
    list(APPEND defines -DEXPECT_FILE=${T_FILE} "-DEXPECT_FILE_TEXT=${T_FILE_TEXT}")
  endif()
  if(DEFINED T_WAV)
    list(APPEND defines -DEXPECT_WAV=${T_WAV} -DWAV_SAMPLES=${T_SAMPLES})
  endif()
  if(DEFINED T_SILENT_FROM)
    list(APPEND defines -DWAV_SILENT_FROM=${T_SILENT_FROM})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} ${defines} -P ${VELMORA_RUN_EXPECT} --
            $<TARGET_FILE:velmora-headless> ${T_ARGS}
    WORKING_DIRECTORY ${VELMORA_RUNNER_WORK})
  set_tests_properties(${name} PROPERTIES LABELS runner)
endfunction()

set(rom ${VELMORA_TEST_ROM_DIR})

# The rendering scene, locked by the hash of a frame checked by eye: both nametables with
# attributes, scrolling, the sprite 0 split into 8x16 sprites, flips, priorities, nine on a line.
velmora_runner_test(runner.render_scene.hash
  ARGS --frames 30 --hash ${rom}/render_scene.nes STDOUT "^93eb6bab\n$")
# Raster palette writes from code in RAM, locked by the hash of a frame checked by eye: 48 lines
# under the sprite 0 hit, each with a new colour in background palette 0 or 1, the backdrop or a
# sprite palette, in bands that move down a line per frame (frames 59 and 61 hash otherwise).
velmora_runner_test(runner.raster_ram.hash
  ARGS --frames 60 --hash ${rom}/raster_ram.nes STDOUT "^11029e04\n$")
velmora_runner_test(runner.render_scene.png
  ARGS --frames 30 --png ${VELMORA_RUNNER_WORK}/render_scene.png ${rom}/render_scene.nes
  PNG ${VELMORA_RUNNER_WORK}/render_scene.png)
# One second of its tone: 60 NTSC frames of 367.5 samples.
velmora_runner_test(runner.render_scene.wav
  ARGS --frames 60 --wav ${VELMORA_RUNNER_WORK}/render_scene.wav ${rom}/render_scene.nes
  WAV ${VELMORA_RUNNER_WORK}/render_scene.wav SAMPLES 22050)
# A triangle note stopped by $4008 = $80 after 30 frames: a tone, then silence. 60 frames of 367.5
# samples; from frame 32 (11760 samples) on nothing may be heard.
velmora_runner_test(runner.triangle_stop.wav
  ARGS --frames 60 --wav ${VELMORA_RUNNER_WORK}/triangle_stop.wav ${rom}/triangle_stop.nes
  WAV ${VELMORA_RUNNER_WORK}/triangle_stop.wav SAMPLES 22050 SILENT_FROM 11760)
velmora_runner_test(runner.trace_to_stdout
  ARGS --instructions 3 --trace - ${rom}/render_scene.nes
  STDOUT "^8000  A:00 X:00 Y:00 P:24 SP:FD CYC:7\n8001  A:00 X:00 Y:00 P:24 SP:FD CYC:9\n8002  A:00 X:00 Y:00 P:24 SP:FD CYC:11\n$")
# Inside the handlers of the board-4 ROM (first instructions at $E004 for NMI, $E001 for IRQ) the
# trace shows I set: both entries set it.
velmora_runner_test(runner.trace_shows_i_inside_handlers
  ARGS --frames 6 --trace ${VELMORA_RUNNER_WORK}/mapper4-trace.txt ${rom}/mapper4.nes
  FILE ${VELMORA_RUNNER_WORK}/mapper4-trace.txt
  FILE_TEXT "\nE004  A:[0-9A-F]+ X:[0-9A-F]+ Y:[0-9A-F]+ P:[0-9A-F][4-7C-F] .*\nE001  A:[0-9A-F]+ X:[0-9A-F]+ Y:[0-9A-F]+ P:[0-9A-F][4-7C-F] ")

# A CHR ROM cartridge that clears $0000-$1FFF through PPUDATA: the pattern tables stay (checked by
# the ROM through $6000) and its tile fills the screen (hash locked after looking at the PNG; a
# wiped pattern table gives the plain backdrop, d8d2ff43).
velmora_runner_test(runner.chr_rom_clear
  ARGS --blargg --frames 60 ${rom}/chr_rom_clear.nes STDOUT "passed\nresult 0\n")
velmora_runner_test(runner.chr_rom_clear.hash
  ARGS --frames 30 --hash ${rom}/chr_rom_clear.nes STDOUT "^f9d95f72\n$")

# Boards 9 and 10: a frame whose lower half turns from green to red after each line's $FD tile
# and back after its $FE tile, and whose sprites below a $FD or $FE sprite change colour with the
# latch of the sprite table (hash locked after looking at the PNG; a latch that never moves leaves
# the whole background green). Both boards draw the same picture; both schedulers give it
# (SchedulerEquivalence compares every frame of these ROMs).
foreach(board 9 10)
  velmora_runner_test(runner.mapper${board}.latch_hash
    ARGS --frames 30 --hash ${rom}/mapper${board}.nes STDOUT "^528ddbb8\n$")
endforeach()

# Board 5: extended attributes (each tile's CHR bank and palette from ExRAM) above line 120,
# where the scanline interrupt switches every quadrant to the fill tile and colour, and two 8x16
# sprites drawn from the sprite CHR set (hash locked after looking at the PNG: a diagonal of
# colours in four palette bands, then green stripes; the sprites red and yellow). Both
# schedulers give it (SchedulerEquivalence compares every frame of the ROM).
velmora_runner_test(runner.mapper5.picture_hash
  ARGS --frames 30 --hash ${rom}/mapper5.nes STDOUT "^403b6898\n$")

# The pad through --input, reported by the ROM through $6000.
set(all_buttons "0:-,10:A,20:B,30:s,40:S,50:U,60:D,70:L,80:R,90:AR,100:-")
velmora_runner_test(runner.pad.all_buttons
  ARGS --blargg --frames 700 --input ${all_buttons} ${rom}/pad_test.nes
  STDOUT "pad: all states seen in order\nresult 0\n")
velmora_runner_test(runner.pad.out_of_order
  ARGS --blargg --frames 700 --input 0:-,10:A,20:s ${rom}/pad_test.nes
  EXIT 1 STDOUT "out of order state [$]20\nresult 2\n")
velmora_runner_test(runner.pad.no_input
  ARGS --blargg --frames 700 ${rom}/pad_test.nes
  EXIT 1 STDOUT "pad: not all states seen\nresult 3\n")
velmora_runner_test(runner.pad.protocol_runs_out_of_frames
  ARGS --blargg --frames 50 --input ${all_buttons} ${rom}/pad_test.nes
  EXIT 1 STDERR "no [$]6000 result after 50 frames")
velmora_runner_test(runner.peek
  ARGS --frames 5 --peek 6000,6001,$6002,0x6003 ${rom}/pad_test.nes
  STDOUT "^6000=80 6001=DE 6002=B0 6003=61\n$")
# The second pad through --input2, which our ROM reads through $4017 beside the first and keeps
# at $0011 (the first at $0010); without --input2 the second pad holds nothing.
velmora_runner_test(runner.two_pads.peek
  ARGS --frames 20 --input 0:-,5:AR --input2 0:B,10:sL --peek 0010,0011 ${rom}/two_pads.nes
  STDOUT "^0010=81 0011=22\n$")
velmora_runner_test(runner.two_pads.second_pad_alone
  ARGS --frames 12 --input2 0:-,3:US,6:A --peek 0010,0011 ${rom}/two_pads.nes
  STDOUT "^0010=00 0011=80\n$")
velmora_runner_test(runner.two_pads.no_input2
  ARGS --frames 10 --input 0:AR --peek 0010,0011 ${rom}/two_pads.nes
  STDOUT "^0010=81 0011=00\n$")
# Its picture, locked after looking at the PNG: pad 1's row A, Select, Up lit, pad 2's row B,
# Start, Right; the same run without pad 2 leaves the second row dark and hashes otherwise.
velmora_runner_test(runner.two_pads.hash
  ARGS --frames 10 --input 0:AsU --input2 0:BSR --hash ${rom}/two_pads.nes STDOUT "^39562349\n$")
velmora_runner_test(runner.two_pads.hash_without_pad2
  ARGS --frames 10 --input 0:AsU --hash ${rom}/two_pads.nes STDOUT "^4adfed46\n$")
velmora_runner_test(runner.blargg.soft_reset_request
  ARGS --blargg --frames 60 ${rom}/reset_request.nes STDOUT "reset: pressed\nresult 0\n")

# Exit codes for what cannot run.
velmora_runner_test(runner.missing_rom
  ARGS ${VELMORA_RUNNER_WORK}/no-such-file.nes
  EXIT 2
  STDERR "iNES: Cannot open [^\n]*no-such-file.nes\n[^\n]*iNES: Reason: the file does not exist\n.*Cannot load no-such-file")
velmora_runner_test(runner.wrong_magic
  ARGS ${CMAKE_SOURCE_DIR}/tests/roms/nrom.cfg
  EXIT 2 STDERR "iNES: Wrong magic: expected NES\\\\x1a.*Cannot load nrom")
velmora_runner_test(runner.unsupported_mapper
  ARGS ${rom}/unsupported_mapper.nes EXIT 2 STDERR "Unsupported mapper")
velmora_runner_test(runner.jammed
  ARGS --frames 10 ${rom}/jam.nes EXIT 3 STDERR "CPU Jammed.")
velmora_runner_test(runner.bad_option
  ARGS --frames ten ${rom}/jam.nes EXIT 2 STDERR "--frames needs a whole number.*usage:")
# Help and version answer without a ROM and run nothing; only a mistake is an error.
set(usage_start "^usage: velmora-headless .options. ROM\n  --frames N")
velmora_runner_test(runner.help
  ARGS --help STDOUT "${usage_start}.*--blargg.*--log FILE.*--help.*--version.*exit codes:" STDERR "^$")
velmora_runner_test(runner.help_after_other_options
  ARGS --frames 5 --log ${VELMORA_RUNNER_WORK}/help-log.txt --help ${rom}/render_scene.nes
  STDOUT "${usage_start}" STDERR "^$" ABSENT ${VELMORA_RUNNER_WORK}/help-log.txt)
velmora_runner_test(runner.version
  ARGS --version STDOUT "^Velmora version 0[.]3\n$" STDERR "^$")
velmora_runner_test(runner.unknown_option
  ARGS --colour ${rom}/render_scene.nes
  EXIT 2 STDOUT "^$" STDERR "^velmora-headless: unknown option --colour\nusage: velmora-headless")
velmora_runner_test(runner.bad_input_script
  ARGS --input 0:X ${rom}/pad_test.nes EXIT 2 STDERR "unknown button 'X'")
# A bad second script is refused the same way, and the message says which script it was.
velmora_runner_test(runner.bad_input2_script
  ARGS --input2 0:X ${rom}/two_pads.nes
  EXIT 2 STDOUT "^$" STDERR "^velmora-headless: --input2: input entry \"0:X\": unknown button 'X'\n$")
velmora_runner_test(runner.input2_out_of_order
  ARGS --input 0:A --input2 5:A,5:B ${rom}/two_pads.nes
  EXIT 2 STDERR "--input2: input entry \"5:B\" does not come after the frame before it")
velmora_runner_test(runner.input2_without_a_script
  ARGS ${rom}/two_pads.nes --input2 EXIT 2 STDERR "--input2 needs a value")
velmora_runner_test(runner.help_names_input2
  ARGS --help STDOUT "\n  --input SCRIPT [^\n]*\n  --input2 SCRIPT   the second pad's state by frame")
velmora_runner_test(runner.no_log_file_left
  ARGS --frames 2 ${rom}/render_scene.nes STDOUT "^$" ABSENT ${VELMORA_RUNNER_WORK}/log.txt)
velmora_runner_test(runner.log_file_on_request
  ARGS --frames 2 --log ${VELMORA_RUNNER_WORK}/requested-log.txt ${rom}/render_scene.nes
  FILE ${VELMORA_RUNNER_WORK}/requested-log.txt
  FILE_TEXT "iNES: NTSC.*iNES: Vertical mirroring.*iNES: Mapper 0.*render_scene opened.*32768B PRG_ROM copied.*8192B CHR_ROM copied")

# Public test ROMs, when the shared folder is there.
set(testroms ${VELMORA_SHARED_DIR}/testroms)

if(EXISTS ${testroms}/cpu/nestest.nes AND EXISTS ${testroms}/cpu/nestest.log)
  add_test(NAME runner.nestest.trace
    COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:velmora-headless>
            -DROM=${testroms}/cpu/nestest.nes -DLOG=${testroms}/cpu/nestest.log
            -DOUT=${VELMORA_RUNNER_WORK}/nestest-trace.txt
            -P ${CMAKE_CURRENT_LIST_DIR}/scripts/CompareNestestTrace.cmake
    WORKING_DIRECTORY ${VELMORA_RUNNER_WORK})
  set_tests_properties(runner.nestest.trace PROPERTIES LABELS "runner;conformance")
endif()

# instr_test-v5 singles through the $6000 protocol. 03 and 07 are left out: their unofficial
# ATX, SYA and SXA are built as designed, not as the console's chip behaves (tests/conformance.md).
file(GLOB instr_singles ${testroms}/cpu/instr_test-v5/rom_singles/*.nes)
foreach(single ${instr_singles})
  get_filename_component(name ${single} NAME_WLE)
  if(name MATCHES "^(03-immediate|07-abs_xy)$")
    continue()
  endif()
  velmora_runner_test(conformance.instr_test.${name}
    ARGS --blargg --frames 1200 ${single} STDOUT "Passed\nresult 0\n")
  set_tests_properties(conformance.instr_test.${name} PROPERTIES LABELS "runner;conformance")
endforeach()

if(EXISTS ${testroms}/cpu/instr_test-v5/official_only.nes)
  velmora_runner_test(conformance.instr_test.official_only
    ARGS --blargg --frames 6000 ${testroms}/cpu/instr_test-v5/official_only.nes
    STDOUT "All 16 tests passed.*result 0\n")
  set_tests_properties(conformance.instr_test.official_only PROPERTIES LABELS "runner;conformance")
endif()

# 2005-era ROMs keep their result in zero page (1 = pass): $F8 for the sprite hit and branch
# timing tests, $F0 for the PPU tests; cpu_timing_test6 only shows it, so its passing screen is
# locked by hash. Only the passes are here; the failures and why are in tests/conformance.md.
set(zero_page_passes
  "ppu/sprite_hit_tests_2005.10.05/01.basics.nes|00F8"
  "ppu/sprite_hit_tests_2005.10.05/02.alignment.nes|00F8"
  "ppu/sprite_hit_tests_2005.10.05/03.corners.nes|00F8"
  "ppu/sprite_hit_tests_2005.10.05/04.flip.nes|00F8"
  "ppu/sprite_hit_tests_2005.10.05/05.left_clip.nes|00F8"
  "ppu/sprite_hit_tests_2005.10.05/06.right_edge.nes|00F8"
  "ppu/sprite_hit_tests_2005.10.05/08.double_height.nes|00F8"
  "cpu/branch_timing_tests/1.Branch_Basics.nes|00F8"
  "cpu/branch_timing_tests/2.Backward_Branch.nes|00F8"
  "cpu/branch_timing_tests/3.Forward_Branch.nes|00F8"
  "ppu/blargg_ppu_tests_2005.09.15b/palette_ram.nes|00F0"
  "ppu/blargg_ppu_tests_2005.09.15b/sprite_ram.nes|00F0")
foreach(entry ${zero_page_passes})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 path)
  list(GET entry 1 address)
  if(NOT EXISTS ${testroms}/${path})
    continue()
  endif()
  get_filename_component(name ${path} NAME_WLE)
  velmora_runner_test(conformance.${name}
    ARGS --frames 120 --peek ${address} ${testroms}/${path} STDOUT "^${address}=01\n$")
  set_tests_properties(conformance.${name} PROPERTIES LABELS "runner;conformance")
endforeach()

if(EXISTS ${testroms}/cpu/cpu_timing_test6/cpu_timing_test.nes)
  velmora_runner_test(conformance.cpu_timing_test
    ARGS --frames 1100 --hash ${testroms}/cpu/cpu_timing_test6/cpu_timing_test.nes
    STDOUT "^381de675\n$")
  set_tests_properties(conformance.cpu_timing_test PROPERTIES LABELS "runner;conformance")
endif()

# Paths that are not regular files, a link loop, a file no user may read, a ROM at the start of a
# sparse 2 GB file, and a truncated ROM, made afresh before the tests that use them.
set(odd ${VELMORA_RUNNER_WORK}/odd-files)
add_test(NAME runner.setup_odd_files
  COMMAND sh -c "rm -rf '${odd}' && mkdir -p '${odd}/folder.nes' && mkfifo '${odd}/pipe.nes' && head -c 100 '${rom}/render_scene.nes' > '${odd}/short.nes' && ln -s loop-b.nes '${odd}/loop-a.nes' && ln -s loop-a.nes '${odd}/loop-b.nes' && cp '${rom}/render_scene.nes' '${odd}/locked.nes' && chmod 000 '${odd}/locked.nes' && cp '${rom}/render_scene.nes' '${odd}/sparse.nes' && truncate -s 2G '${odd}/sparse.nes'")
set_tests_properties(runner.setup_odd_files PROPERTIES FIXTURES_SETUP runner_odd_files LABELS runner)
# A named pipe used to block the runner for ever; a folder was reported as a wrong magic. Each
# refusal names the path, then says why.
velmora_runner_test(runner.fifo_rom
  ARGS ${odd}/pipe.nes EXIT 2
  STDERR "iNES: Cannot open [^\n]*pipe.nes\n[^\n]*iNES: Reason: not a regular file: a named pipe[^\n]*\n[^\n]*Cannot load pipe")
velmora_runner_test(runner.folder_rom
  ARGS ${odd}/folder.nes EXIT 2
  STDERR "iNES: Cannot open [^\n]*folder.nes\n[^\n]*iNES: Reason: not a regular file: a directory\n[^\n]*Cannot load folder")
velmora_runner_test(runner.device_rom
  ARGS /dev/zero EXIT 2 STDERR "iNES: Cannot open /dev/zero\n[^\n]*iNES: Reason: not a regular file: a device\n")
velmora_runner_test(runner.link_loop_rom
  ARGS ${odd}/loop-a.nes EXIT 2 STDERR "iNES: Reason: too many symbolic links")
# Only what a cartridge can hold is read of a huge file: the game at its start runs.
velmora_runner_test(runner.sparse_2gb_rom ARGS --frames 2 --hash ${odd}/sparse.nes STDOUT "^[0-9a-f]+\n$")
# Root may read any file, so only another user sees the refusal.
add_test(NAME runner.unreadable_rom
  COMMAND sh -c "[ \"$(id -u)\" = 0 ] && { echo 'runs as root, who may read any file: skipped'; exit 77; }; out=$('$<TARGET_FILE:velmora-headless>' '${odd}/locked.nes' 2>&1); rc=$?; echo \"$out\"; [ $rc = 2 ] && echo \"$out\" | grep -q 'iNES: Reason: permission denied'")
set_tests_properties(runner.unreadable_rom PROPERTIES SKIP_RETURN_CODE 77 LABELS runner)
# A truncated file still runs, after one warning with the missing byte count.
velmora_runner_test(runner.short_rom_warns
  ARGS --frames 2 ${odd}/short.nes
  STDERR "^[^\n]*\\[WARNING\\]\tiNES: File is 40876 bytes shorter than its header says[^\n]*\n$")
set_tests_properties(runner.fifo_rom runner.folder_rom runner.device_rom runner.link_loop_rom
  runner.sparse_2gb_rom runner.unreadable_rom runner.short_rom_warns PROPERTIES
  FIXTURES_REQUIRED runner_odd_files TIMEOUT 30)

# Stop conditions for a project's CI, on a ROM of ours whose labels ld65 wrote beside it: a label
# or an address reached, a value written; exit 1 when the frames run out first.
velmora_runner_test(runner.until_pc_label
  ARGS --frames 30 --until-pc main_loop ${rom}/debug_target.nes
  STDERR "Break: execute \\$C[0-9A-F][0-9A-F][0-9A-F] \\(main_loop\\)\n")
velmora_runner_test(runner.until_pc_address
  ARGS --frames 30 --until-pc 8000 ${rom}/debug_target.nes
  STDERR "Break: execute \\$8000 \\(in_bank1\\)\n")
# --until takes what the CPU toolbox's breakpoint field takes, conditions included; --watch prints
# expressions when the run ends.
velmora_runner_test(runner.until_with_a_condition
  ARGS --frames 60 --until "x:nmi if [nmi_count] == 5 && frame >= 5" --watch nmi_count
  --watch "{$FFFA} == nmi" ${rom}/debug_target.nes
  STDERR "Break: execute \\$C[0-9A-F][0-9A-F][0-9A-F] \\(nmi\\)\n"
  STDOUT "nmi_count = \\$05 \\(5\\)\n{\\$FFFA} == nmi = \\$01 \\(1\\)\n")
velmora_runner_test(runner.until_condition_never_holds
  ARGS --frames 5 --until "w:PPUADDR if value == $99" ${rom}/debug_target.nes EXIT 1
  STDERR "--until not met in 5 frames")
velmora_runner_test(runner.until_bad_condition
  ARGS --until "x:nmi if A ==" ${rom}/debug_target.nes EXIT 2
  STDERR "--until \"x:nmi if A ==\": column 12: operator '==' has no")
velmora_runner_test(runner.watch_bad_expression
  ARGS --watch "nmi_count + nosuch" ${rom}/debug_target.nes EXIT 2
  STDERR "--watch \"nmi_count \\+ nosuch\": column 13: ")
velmora_runner_test(runner.until_pc_bank_never_mapped
  ARGS --frames 10 --until-pc in_bank0 ${rom}/debug_target.nes EXIT 1
  STDERR "--until-pc not met in 10 frames")
velmora_runner_test(runner.until_write_met
  ARGS --frames 30 --until-write 2006=21 ${rom}/debug_target.nes
  STDERR "Break: write \\$2006 = \\$21 at \\$C")
velmora_runner_test(runner.until_write_other_value
  ARGS --frames 5 --until-write 2006=22 ${rom}/debug_target.nes EXIT 1
  STDERR "--until-write not met in 5 frames")
# The run that ends for another reason says which.
velmora_runner_test(runner.until_pc_instruction_limit_first
  ARGS --instructions 5 --until-pc main_loop ${rom}/debug_target.nes EXIT 1
  STDERR "--until-pc not met: --instructions 5 ended the run first\n")

# --events: the last frame's events as CSV, in the order they came; the split under the sprite 0
# hit lands on line 50, the board's interrupt at dot 260 of line 119.
velmora_runner_test(runner.events_csv
  ARGS --frames 10 --events ${VELMORA_RUNNER_WORK}/frame_events.csv ${rom}/frame_events.nes
  FILE ${VELMORA_RUNNER_WORK}/frame_events.csv
  FILE_TEXT "^frame,line,dot,kind,address,value,pc\n10,241,2[3-9],PPU write,2003,00,C[0-9A-F]+\n10,241,4[1-9],Sprite DMA,4014,02,C[0-9A-F]+\n(.*\n)?10,-1,1,VBlank cleared,2002,E0,\n(.*\n)?10,50,101,Sprite 0 hit,2002,40,\n(.*\n)?10,50,1[0-9][0-9],PPU write,2005,[0-9A-F][0-9A-F],C[0-9A-F]+\n(.*\n)?10,119,260,IRQ,C[0-9A-F]+,00,C[0-9A-F]+\n(.*\n)?10,149,256,Sprite overflow,2002,20,\n(.*\n)?10,241,1,VBlank set,2002,80,\n10,241,2,NMI,C[0-9A-F]+,00,C[0-9A-F]+\n$")

# --profile writes the profiler's table as CSV, the costliest first, with the cycles our ROM's
# calls cost by construction (tests/roms/profile_target.s); the top level's figures and the shares
# depend on the frames' length.
string(CONCAT profile_text
  "^function,address,calls,inclusive,exclusive,share,average,largest\n"
  "\\(main\\),803E,0,[0-9]+,[0-9]+,[0-9]+[.][0-9][0-9],0[.]0,0\n"
  "outer,8006,20,40760,240,[0-9]+[.][0-9][0-9],2038[.]0,2038\n"
  "inner,8000,40,40520,40520,[0-9.]+,1013[.]0,1013\n"
  "nmi \\[NMI\\],8013,5,2186,134,[0-9.]+,437[.]2,544\n"
  "nmi_work,800D,4,2052,2052,[0-9.]+,513[.]0,513\n"
  "countdown,801D,3,58,58,[0-9.]+,19[.]3,58\n"
  "irq \\[BRK\\],8025,1,13,13,[0-9.]+,13[.]0,13\n"
  "leaf00,8026,1,12,12,[0-9.]+,12[.]0,12\n"
  "(leaf[0-9][0-9],80[23][0-9A-F],1,12,12,[0-9.]+,12[.]0,12\n)+$")
velmora_runner_test(runner.profile_csv
  ARGS --frames 7 --profile ${VELMORA_RUNNER_WORK}/profile.csv ${rom}/profile_target.nes
  FILE ${VELMORA_RUNNER_WORK}/profile.csv FILE_TEXT "${profile_text}")
velmora_runner_test(runner.profile_bad_folder
  ARGS --frames 1 --profile ${VELMORA_RUNNER_WORK}/no-such-folder/profile.csv
  ${rom}/profile_target.nes
  EXIT 2 STDERR "the profile file: cannot write [^\n]*no-such-folder/profile.csv: No such file")

# An output file that cannot be written completely (a full disk) fails the run with an ERROR that
# names the file and the system's reason.
if(EXISTS /dev/full)
  foreach(output IN ITEMS trace png wav events profile)
    velmora_runner_test(runner.${output}_to_a_full_disk
      ARGS --frames 2 --${output} /dev/full ${rom}/render_scene.nes EXIT 1
      STDERR "\\[ERROR\\]\tcannot write /dev/full: No space left on device\n")
  endforeach()
  # The log file too.
  velmora_runner_test(runner.log_to_a_full_disk
    ARGS --frames 2 --log /dev/full ${rom}/render_scene.nes EXIT 1
    STDERR "\\[ERROR\\]\tcannot write the log file /dev/full\n")
endif()
velmora_runner_test(runner.until_pc_unknown_label
  ARGS --until-pc no_such_label ${rom}/debug_target.nes EXIT 2
  STDERR "neither a hexadecimal address nor a label")
velmora_runner_test(runner.until_write_bad_value
  ARGS --until-write 2006 ${rom}/debug_target.nes EXIT 2 STDERR "ADDRESS=VALUE")
