#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/Application.h"
#include "app/GamePad.h"
#include "support/TestPaths.h"
#include "tests/app/AppFixture.h"
#include "toolbox/DlgCPU.h"
#include "toolbox/DlgRAM.h"

namespace {

// Game controllers played through the main loop: SDL's virtual joysticks stand for real pads,
// plugged in and out while the program runs.
class GamePadController : public AppFixture {
 protected:
  void TearDown() override {
    ReleaseKeys();
    AppFixture::TearDown();  // SDL_Quit detaches the virtual pads and closes their handles
  }

  // A pad as SDL's mapping database knows many USB pads: D-pad on a hat, both sticks and the
  // triggers on axes 0-5. Opened by the program on its connect event, like a plugged-in pad.
  SDL_Joystick* AttachHatPad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 10;
    desc.nhats = 1;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return nullptr;
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    const std::string mapping = std::string(guid) + "," + name +
                                ",a:b0,b:b1,back:b2,start:b3,x:b4,y:b5,leftshoulder:b6,"
                                "rightshoulder:b7,guide:b8,leftstick:b9,dpup:h0.1,dpright:h0.2,"
                                "dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
                                "lefttrigger:a4,righttrigger:a5,";
    if (SDL_GameControllerAddMapping(mapping.c_str()) < 0) return nullptr;
    return SDL_JoystickOpen(index);
  }

  // A pad SDL maps by itself: its buttons numbered as SDL's controller buttons (D-pad included).
  SDL_Joystick* AttachPlainPad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    return index < 0 ? nullptr : SDL_JoystickOpen(index);
  }

  // Unplugs a virtual pad: detached by its current device index, which shifts as pads go.
  static void Detach(SDL_Joystick* pad) {
    const SDL_JoystickID instance = SDL_JoystickInstanceID(pad);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
    }
    SDL_JoystickClose(pad);
  }

  // The byte the main loop hands the console for its next frame, after the pending events.
  uint8_t PadOfNextFrame() {
    app->PumpEvents();
    app->nes.console->memory.controller = 0xA5;  // overwritten by every frame
    app->RunFrameStep();
    return app->nes.console->memory.controller;
  }
  // Both pads' bytes for the next frame, pad 1 in the high byte.
  uint16_t PadsOfNextFrame() {
    app->PumpEvents();
    app->nes.console->memory.controller = 0xA5;  // both overwritten by every frame
    app->nes.console->memory.controller2 = 0x5A;
    app->RunFrameStep();
    return static_cast<uint16_t>(app->nes.console->memory.controller << 8 |
                                 app->nes.console->memory.controller2);
  }

  // The dummy video driver has no keyboard: keys are held in SDL's own state array, the one the
  // main loop reads.
  static void HoldKey(SDL_Scancode key) { KeyState()[key] = 1; }
  static void ReleaseKeys() {
    KeyState()[SDL_SCANCODE_X] = 0;
    KeyState()[SDL_SCANCODE_LEFT] = 0;
  }
  static uint8_t* KeyState() { return const_cast<uint8_t*>(SDL_GetKeyboardState(nullptr)); }

  // SDL takes controller presses only while a window of the program has the input focus, as the
  // keyboard does; the dummy video driver never gives one, so these tests stand for a focused
  // window. Set before the fixture starts SDL, which reads it then.
  apptest::ScopedEnv focus{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};
};

enum class Input { Button, Hat, Axis };

struct PadCase {
  const char* what;
  Input input;
  int which;  // button, hat or axis number on the joystick
  int value;
  uint8_t bits;
};

}  // namespace

TEST_F(GamePadController, ButtonsHatAndStickBecomePadBits) {
  Load(ntscRom);
  SDL_Joystick* pad = AttachHatPad("Velmora Hat Pad");
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  EXPECT_EQ(PadOfNextFrame(), 0x00);  // connected, nothing held
  ASSERT_EQ(app->controllers.Count(), 1u);

  const PadCase cases[] = {
      {"south button", Input::Button, 0, 1, 0x80},
      {"east button", Input::Button, 1, 1, 0x40},
      {"back", Input::Button, 2, 1, 0x20},
      {"start", Input::Button, 3, 1, 0x10},
      {"west button", Input::Button, 4, 1, 0x00},
      {"north button", Input::Button, 5, 1, 0x00},
      {"left shoulder", Input::Button, 6, 1, 0x00},
      {"right shoulder", Input::Button, 7, 1, 0x00},
      {"guide", Input::Button, 8, 1, 0x00},
      {"stick click", Input::Button, 9, 1, 0x00},
      {"hat up", Input::Hat, 0, SDL_HAT_UP, 0x08},
      {"hat down", Input::Hat, 0, SDL_HAT_DOWN, 0x04},
      {"hat left", Input::Hat, 0, SDL_HAT_LEFT, 0x02},
      {"hat right", Input::Hat, 0, SDL_HAT_RIGHT, 0x01},
      {"hat up-right", Input::Hat, 0, SDL_HAT_RIGHTUP, 0x09},
      {"hat left-down", Input::Hat, 0, SDL_HAT_LEFTDOWN, 0x06},
      {"left stick full right", Input::Axis, 0, 32767, 0x01},
      {"left stick full left", Input::Axis, 0, -32768, 0x02},
      {"left stick full up", Input::Axis, 1, -32768, 0x08},
      {"left stick full down", Input::Axis, 1, 32767, 0x04},
      {"left stick at the dead zone's edge", Input::Axis, 0, kStickDeadZone, 0x00},
      {"left stick at the dead zone's other edge", Input::Axis, 1, -kStickDeadZone, 0x00},
      {"left stick just past the dead zone", Input::Axis, 0, kStickDeadZone + 1, 0x01},
      {"left stick just past upwards", Input::Axis, 1, -kStickDeadZone - 1, 0x08},
      {"right stick", Input::Axis, 2, 32767, 0x00},
      {"right stick up", Input::Axis, 3, -32768, 0x00},
      {"right trigger", Input::Axis, 5, 32767, 0x00},
  };
  for (const PadCase& c : cases) {
    auto set = [&](int value) {
      switch (c.input) {
        case Input::Button:
          SDL_JoystickSetVirtualButton(pad, c.which, static_cast<uint8_t>(value));
          break;
        case Input::Hat:
          SDL_JoystickSetVirtualHat(pad, c.which, static_cast<uint8_t>(value));
          break;
        case Input::Axis:
          SDL_JoystickSetVirtualAxis(pad, c.which, static_cast<int16_t>(value));
          break;
      }
    };
    set(c.value);
    EXPECT_EQ(PadOfNextFrame(), c.bits) << c.what;
    set(0);
    EXPECT_EQ(PadOfNextFrame(), 0x00) << c.what << " released";
  }

  // Everything at once gives every bit, and the held pad adds no events to the queue (the loop
  // runs a frame only when the queue is empty).
  for (int button = 0; button < 4; ++button) SDL_JoystickSetVirtualButton(pad, button, 1);
  SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_LEFTUP);
  SDL_JoystickSetVirtualAxis(pad, 0, 32767);
  SDL_JoystickSetVirtualAxis(pad, 1, 32767);
  SDL_PumpEvents();
  EXPECT_FALSE(SDL_HasEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE));
  EXPECT_EQ(PadOfNextFrame(), 0xFF);
}

TEST_F(GamePadController, KeyboardAndControllerPlayTogether) {
  Load(ntscRom);
  SDL_Joystick* pad = AttachPlainPad("Velmora Plain Pad");
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  HoldKey(SDL_SCANCODE_X);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  EXPECT_EQ(PadOfNextFrame(), 0x81);  // A from the keyboard, Right from the pad

  // The same button from both is still one bit.
  HoldKey(SDL_SCANCODE_LEFT);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  EXPECT_EQ(PadOfNextFrame(), 0x82);

  // Each alone.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
  EXPECT_EQ(PadOfNextFrame(), 0x82);
  ReleaseKeys();
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
  EXPECT_EQ(PadOfNextFrame(), 0x10);
}

TEST_F(GamePadController, ControllersComeAndGoWhileAGameRuns) {
  Load(ntscRom);
  EXPECT_EQ(PadOfNextFrame(), 0x00);
  EXPECT_EQ(log.Text().find("Game controller"), std::string::npos);  // none yet, none mentioned

  SDL_Joystick* one = AttachPlainPad("Velmora Pad One");
  ASSERT_NE(one, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(PadOfNextFrame(), 0x80);
  EXPECT_EQ(log.Count("INFO", "Game controller connected: Velmora Pad One (player 1)"), 1);

  // A second pad plays player two while the first is connected: player one's pad stays.
  SDL_Joystick* two = AttachHatPad("Velmora Pad Two");
  ASSERT_NE(two, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualButton(two, 3, 1);  // Start
  EXPECT_EQ(PadOfNextFrame(), 0x80);
  EXPECT_EQ(app->nes.console->memory.controller2, 0x10);
  EXPECT_EQ(log.Count("INFO", "Game controller connected: Velmora Pad Two (player 2)"), 1);
  EXPECT_EQ(app->controllers.Count(), 2u);

  // Unplugging the first hands player one to the second, left alone; the game runs on.
  Detach(one);
  EXPECT_EQ(PadOfNextFrame(), 0x10);
  EXPECT_EQ(app->nes.console->memory.controller2, 0x00);
  EXPECT_EQ(log.Count("INFO", "Game controller removed: Velmora Pad One"), 1);
  EXPECT_EQ(log.Count("INFO", "Game controller Velmora Pad Two now plays player 1"), 1);
  EXPECT_EQ(app->state, RunState::Running);

  Detach(two);
  EXPECT_EQ(PadOfNextFrame(), 0x00);
  EXPECT_EQ(log.Count("INFO", "Game controller removed: Velmora Pad Two"), 1);
  EXPECT_EQ(app->controllers.Count(), 0u);
  EXPECT_EQ(app->state, RunState::Running);
}

TEST_F(GamePadController, APadConnectedWithoutAGamePlaysTheNextOne) {
  SDL_Joystick* pad = AttachPlainPad("Velmora Early Pad");
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  app->PumpEvents();  // idle: the loop would wait for this event
  EXPECT_EQ(log.Count("INFO", "Game controller connected: Velmora Early Pad (player 1)"), 1);
  // A repeated connect event for the same pad changes nothing.
  SDL_Event again{};
  again.type = SDL_CONTROLLERDEVICEADDED;
  again.cdevice.which = 0;
  SDL_PushEvent(&again);
  app->PumpEvents();
  EXPECT_EQ(app->controllers.Count(), 1u);
  EXPECT_EQ(log.Count("INFO", "Game controller connected: Velmora Early Pad (player 1)"), 1);

  Load(ntscRom);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  EXPECT_EQ(PadOfNextFrame(), 0x48);
}

TEST_F(GamePadController, KeysPlayOnlyWhileNoToolboxHasTheKeyboard) {
  Load(ntscRom);
  Command(kMenuRAM);
  Command(kMenuCPU);
  const uint32_t ram = app->dlgRAM->sdlWindowId;
  const uint32_t cpu = app->dlgCPU->sdlWindowId;
  ASSERT_NE(ram, 0u);
  ASSERT_NE(cpu, 0u);
  SDL_Joystick* pad = AttachPlainPad("Velmora Plain Pad");
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  HoldKey(SDL_SCANCODE_X);     // A
  HoldKey(SDL_SCANCODE_LEFT);  // Left
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);

  // Focus changes as the windows report them, and the pad byte of the next frame.
  const struct {
    const char* what;
    uint32_t lost;    // window losing the focus first, 0 for none
    uint32_t gained;  // window gaining it, 0 for none
    uint8_t pad;
  } steps[] = {
      {"no focus reported yet", 0, 0, 0x92},      {"main window focused", 0, mainID, 0x92},
      {"RAM toolbox focused", mainID, ram, 0x10}, {"CPU toolbox focused", ram, cpu, 0x10},
      {"focus left the program", cpu, 0, 0x92},   {"RAM toolbox again", 0, ram, 0x10},
      {"main window again", ram, mainID, 0x92},
  };
  for (const auto& step : steps) {
    if (step.lost != 0) apptest::PushWindowEvent(step.lost, SDL_WINDOWEVENT_FOCUS_LOST);
    if (step.gained != 0) apptest::PushWindowEvent(step.gained, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(PadOfNextFrame(), step.pad) << step.what;
  }

  // A hex digit typed over a RAM cell edits the byte and presses nothing: "a" is Select's key.
  apptest::PushWindowEvent(mainID, SDL_WINDOWEVENT_FOCUS_LOST);
  apptest::PushWindowEvent(ram, SDL_WINDOWEVENT_FOCUS_GAINED);
  apptest::PushMouseMotion(ram, 3, 3);
  app->PumpEvents();
  ReleaseKeys();
  HoldKey(SDL_SCANCODE_A);
  apptest::PushKey(SDL_KEYDOWN, ram, SDLK_a);
  apptest::PushKey(SDL_KEYDOWN, ram, SDLK_a);
  EXPECT_EQ(PadOfNextFrame(), 0x10);
  EXPECT_EQ(app->nes.console->memory.ram[0], 0xAA);
  KeyState()[SDL_SCANCODE_A] = 0;
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
}

TEST_F(GamePadController, TheSecondControllerPlaysPlayerTwo) {
  Load(ntscRom);
  SDL_Joystick* one = AttachPlainPad("Velmora Pad One");
  ASSERT_NE(one, nullptr) << SDL_GetError();
  SDL_Joystick* two = AttachHatPad("Velmora Pad Two");
  ASSERT_NE(two, nullptr) << SDL_GetError();
  EXPECT_EQ(PadsOfNextFrame(), 0x0000);

  SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  EXPECT_EQ(PadsOfNextFrame(), 0x0800);
  SDL_JoystickSetVirtualHat(two, 0, SDL_HAT_LEFTDOWN);
  SDL_JoystickSetVirtualButton(two, 0, 1);  // A
  EXPECT_EQ(PadsOfNextFrame(), 0x0886);
  SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
  EXPECT_EQ(PadsOfNextFrame(), 0x0086);

  // The keyboard joins player one only.
  HoldKey(SDL_SCANCODE_X);
  EXPECT_EQ(PadsOfNextFrame(), 0x8086);
  ReleaseKeys();
  SDL_JoystickSetVirtualHat(two, 0, SDL_HAT_CENTERED);
  SDL_JoystickSetVirtualButton(two, 0, 0);
  EXPECT_EQ(PadsOfNextFrame(), 0x0000);

  // A game sees both: the ROM of our tests keeps what it reads through $4016 and $4017.
  Load((testpaths::TestRomDir() / "two_pads.nes").string());
  SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualButton(two, 2, 1);  // Select
  // Its NMI reads the pads from its fifth frame on.
  for (int frame = 0; frame < 8; ++frame) EXPECT_EQ(PadsOfNextFrame(), 0x1020);
  EXPECT_EQ(app->nes.console->memory.ram[0x10], 0x10);
  EXPECT_EQ(app->nes.console->memory.ram[0x11], 0x20);
}

// Controllers keep their players as others come and go: a free player goes to the controller that
// waited longest, or else to the next one connected; a controller left alone plays player one.
TEST_F(GamePadController, PlayersFollowTheControllersAsTheyComeAndGo) {
  Load(ntscRom);
  // Each pad holds its own button: A on pad A, B on pad B, Start on pad C.
  const struct {
    const char* name;
    SDL_GameControllerButton button;
  } pads[] = {{"Velmora Pad A", SDL_CONTROLLER_BUTTON_A},
              {"Velmora Pad B", SDL_CONTROLLER_BUTTON_B},
              {"Velmora Pad C", SDL_CONTROLLER_BUTTON_START}};
  SDL_Joystick* attached[3] = {nullptr, nullptr, nullptr};

  const struct {
    bool attach;
    int pad;           // index into pads
    uint16_t bytes;    // pad 1 and pad 2 after it
    const char* line;  // the INFO line it adds
  } steps[] = {
      {true, 0, 0x8000, "Game controller connected: Velmora Pad A (player 1)"},
      {true, 1, 0x8040, "Game controller connected: Velmora Pad B (player 2)"},
      {true, 2, 0x8040, "Game controller connected: Velmora Pad C (waiting)"},
      {false, 0, 0x1040, "Game controller Velmora Pad C now plays player 1"},
      {false, 1, 0x1000, "Game controller removed: Velmora Pad B"},
      {true, 0, 0x1080, "Game controller connected: Velmora Pad A (player 2)"},
      {false, 2, 0x8000, "Game controller Velmora Pad A now plays player 1"},
      {true, 1, 0x8040, "Game controller connected: Velmora Pad B (player 2)"},
      {false, 0, 0x4000, "Game controller Velmora Pad B now plays player 1"},
      {true, 2, 0x4010, "Game controller connected: Velmora Pad C (player 2)"},
      {true, 0, 0x4010, "Game controller connected: Velmora Pad A (waiting)"},
      {false, 2, 0x4080, "Game controller Velmora Pad A now plays player 2"},
      {false, 1, 0x8000, "Game controller Velmora Pad A now plays player 1"},
      {false, 0, 0x0000, "Game controller removed: Velmora Pad A"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.line);
    const int before = log.Count("INFO", step.line);
    if (step.attach) {
      attached[step.pad] = AttachPlainPad(pads[step.pad].name);
      ASSERT_NE(attached[step.pad], nullptr) << SDL_GetError();
      SDL_JoystickSetVirtualButton(attached[step.pad], pads[step.pad].button, 1);
    } else {
      Detach(attached[step.pad]);
      attached[step.pad] = nullptr;
    }
    EXPECT_EQ(PadsOfNextFrame(), step.bytes);
    EXPECT_EQ(log.Count("INFO", step.line), before + 1);
  }
  EXPECT_EQ(app->controllers.Count(), 0u);
  // Players changed only where a step says so.
  int changes = 0;
  for (size_t at = log.Text().find(" now plays "); at != std::string::npos;
       at = log.Text().find(" now plays ", at + 1)) {
    ++changes;
  }
  EXPECT_EQ(changes, 5);
}
