#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

// The About window: a second SDL window over the main one showing the icon, the product name, the
// version and an author line inside a group frame titled "Velmora". It has no buttons; only its
// close button ends it (Escape and Enter do nothing). RunAboutWindow (Dialogs.h) runs it modally.
class AboutWindow {
 public:
  static constexpr int kWidth = 346;
  static constexpr int kHeight = 258;

  struct Label {
    std::string text;
    int x = 0;  // left edge
    int y = 0;  // vertical centre
  };

  AboutWindow() = default;
  ~AboutWindow();
  AboutWindow(const AboutWindow&) = delete;
  AboutWindow& operator=(const AboutWindow&) = delete;

  // Creates the window, centred over the owner when there is one. False when SDL cannot create it.
  bool Open(SDL_Window* owner);
  bool IsOpen() const { return window != nullptr; }
  uint32_t WindowID() const;
  SDL_Window* Window() const { return window; }
  SDL_Renderer* Renderer() const { return renderer; }

  // Offers an event; returns true when it belonged to this window. A close request destroys the
  // window; exposure redraws it; keys and clicks are ignored.
  bool HandleEvent(const SDL_Event& event);
  void Draw();

  // Waits for events until the window is closed. Input meant for other windows is dropped, as a
  // modal dialog's owner would not get it either; SDL_QUIT, window events, key and button releases
  // and user events are kept and pushed back afterwards, so that no quit request is lost and no key
  // stays "held" in the caller's view.
  void RunModal();

  static std::string VersionText();                            // "0.3"
  const std::vector<Label>& Labels() const { return labels; }  // group title first

 private:
  void Close();
  void LayOut();
  void DrawText(const std::string& text, int x, int y);

  SDL_Window* window = nullptr;
  SDL_Window* owner = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* icon = nullptr;
  TTF_Font* font = nullptr;
  bool startedTtf = false;
  std::vector<Label> labels;
};
