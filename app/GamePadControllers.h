#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The game controllers connected to the machine, picked up and dropped as SDL reports them. The
// first one connected plays player one, the second player two; any more wait their turn. Without
// SDL's controller support (or without any controller) the pad bytes are 0 and the keyboard plays
// player one alone.
//
// As controllers come and go, a controller keeps the player it has, so that unplugging one does
// not swap the other's side in a game for two: a free player goes to the one that waited longest,
// otherwise to the next controller connected. One exception: a controller left alone plays player
// one, since a game for one player reads only the first pad.
class GameControllers {
 public:
  GameControllers() = default;
  GameControllers(const GameControllers&) = delete;
  GameControllers& operator=(const GameControllers&) = delete;

  // Starts SDL's game-controller subsystem on its own, so that a failure there costs only the
  // controllers (logged), never the start-up. Controllers already connected arrive as events.
  bool Init();
  // SDL_CONTROLLERDEVICEADDED (a device index) and SDL_CONTROLLERDEVICEREMOVED (an instance ID);
  // each logs an INFO line naming the controller and the player it plays (or that it waits), and
  // another for each controller whose player changes.
  void OnDeviceAdded(int deviceIndex);
  void OnDeviceRemoved(SDL_JoystickID instance);
  // The pad byte (see ControllerPadByte) of the controller playing `player` (1 or 2); 0 with none.
  uint8_t PadByte(int player) const;
  size_t Count() const { return open.size(); }
  // Closes every controller and the subsystem, quietly; before SDL_Quit.
  void Shutdown();

 private:
  struct Entry {
    SDL_GameController* controller;
    SDL_JoystickID instance;
    std::string name;
    int player;  // 1 or 2; 0 while it waits
  };
  // Gives free players to waiting controllers, and player one to a controller left alone; logs
  // each change.
  void AssignPlayers();
  int FreePlayer() const;  // the lowest player no controller plays, or 0

  std::vector<Entry> open;  // in order of connection
  bool started = false;
};
