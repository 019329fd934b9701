#include "app/GamePadControllers.h"

#include <algorithm>

#include "app/GamePad.h"
#include "foundation/Logger.h"

namespace {

// The pad is read as state before each frame, so the per-change events are not wanted: a stick
// or a motion sensor would fill the queue, and a frame runs only when the queue is empty.
constexpr uint32_t kUnwantedEvents[] = {
    SDL_JOYAXISMOTION,
    SDL_JOYBALLMOTION,
    SDL_JOYHATMOTION,
    SDL_JOYBUTTONDOWN,
    SDL_JOYBUTTONUP,
    SDL_JOYBATTERYUPDATED,
    SDL_CONTROLLERAXISMOTION,
    SDL_CONTROLLERBUTTONDOWN,
    SDL_CONTROLLERBUTTONUP,
    SDL_CONTROLLERTOUCHPADDOWN,
    SDL_CONTROLLERTOUCHPADMOTION,
    SDL_CONTROLLERTOUCHPADUP,
    SDL_CONTROLLERSENSORUPDATE,
};

// What the log calls a controller's player.
const char* PlayerText(int player) {
  return player == 1 ? "player 1" : player == 2 ? "player 2" : "waiting";
}

}  // namespace

bool GameControllers::Init() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0) {
    Logger::Instance().Info("Game controllers unavailable (%s); the keyboard plays",
                            SDL_GetError());
    return false;
  }
  started = true;
  for (uint32_t type : kUnwantedEvents) SDL_EventState(type, SDL_IGNORE);
  return true;
}

void GameControllers::OnDeviceAdded(int deviceIndex) {
  if (!started) return;
  // A controller already open is not opened again: SDL would hand back the same one with another
  // reference, and it would play twice in the list.
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance < 0) return;
  const auto same = [instance](const Entry& entry) { return entry.instance == instance; };
  if (std::any_of(open.begin(), open.end(), same)) return;

  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    Logger::Instance().Error("Cannot open game controller: %s", SDL_GetError());
    return;
  }
  const char* name = SDL_GameControllerName(controller);
  Entry entry{controller, instance, name != nullptr ? name : "unnamed controller", 0};
  entry.player = FreePlayer();
  open.push_back(entry);
  Logger::Instance().Info("Game controller connected: %s (%s)", entry.name.c_str(),
                          PlayerText(entry.player));
}

void GameControllers::OnDeviceRemoved(SDL_JoystickID instance) {
  const auto entry = std::find_if(open.begin(), open.end(),
                                  [instance](const Entry& e) { return e.instance == instance; });
  if (entry == open.end()) return;
  Logger::Instance().Info("Game controller removed: %s", entry->name.c_str());
  SDL_GameControllerClose(entry->controller);
  open.erase(entry);
  AssignPlayers();
}

void GameControllers::AssignPlayers() {
  // The waiting controllers, longest waiting first, take the players that are free.
  for (Entry& entry : open) {
    if (entry.player != 0) continue;
    entry.player = FreePlayer();
    if (entry.player != 0) {
      Logger::Instance().Info("Game controller %s now plays %s", entry.name.c_str(),
                              PlayerText(entry.player));
    }
  }
  if (open.size() == 1 && open.front().player != 1) {
    open.front().player = 1;
    Logger::Instance().Info("Game controller %s now plays %s", open.front().name.c_str(),
                            PlayerText(1));
  }
}

int GameControllers::FreePlayer() const {
  for (int player = 1; player <= 2; ++player) {
    const auto plays = [player](const Entry& entry) { return entry.player == player; };
    if (std::none_of(open.begin(), open.end(), plays)) return player;
  }
  return 0;
}

uint8_t GameControllers::PadByte(int player) const {
  for (const Entry& entry : open) {
    if (entry.player == player) return ControllerPadByte(entry.controller);
  }
  return 0;
}

void GameControllers::Shutdown() {
  for (const Entry& entry : open) SDL_GameControllerClose(entry.controller);
  open.clear();
  if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started = false;
}
