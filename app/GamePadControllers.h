#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The game controllers connected to the machine, picked up and dropped as SDL reports them. The
// first one still connected plays; the others wait their turn. Without SDL's controller support
// (or without any controller) the pad byte is 0 and the keyboard plays alone.
class GameControllers {
 public:
  GameControllers() = default;
  GameControllers(const GameControllers&) = delete;
  GameControllers& operator=(const GameControllers&) = delete;

  // Starts SDL's game-controller subsystem on its own, so that a failure there costs only the
  // controllers (logged), never the start-up. Controllers already connected arrive as events.
  bool Init();
  // SDL_CONTROLLERDEVICEADDED (a device index) and SDL_CONTROLLERDEVICEREMOVED (an instance ID);
  // each logs an INFO line naming the controller.
  void OnDeviceAdded(int deviceIndex);
  void OnDeviceRemoved(SDL_JoystickID instance);
  // The first controller's pad byte (see ControllerPadByte); 0 with none.
  uint8_t PadByte() const;
  size_t Count() const { return open.size(); }
  // Closes every controller and the subsystem, quietly; before SDL_Quit.
  void Shutdown();

 private:
  struct Entry {
    SDL_GameController* controller;
    SDL_JoystickID instance;
    std::string name;
  };
  std::vector<Entry> open;  // in order of connection
  bool started = false;
};
