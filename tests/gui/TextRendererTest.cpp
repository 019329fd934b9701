#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/TextRenderer.h"
#include "support/LogCapture.h"
#include "tests/gui/GuiFixture.h"

namespace {

class TextRendering : public GuiFixture {
 protected:
  // The whole surface, to compare two drawings.
  std::vector<uint8_t> Snapshot() {
    SDL_RenderFlush(renderer);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    return std::vector<uint8_t>(pixels, pixels + surface->pitch * surface->h);
  }
  // Leftmost column with a lit pixel, or -1.
  int LeftmostInk() {
    for (int x = 0; x < kWidth; ++x)
      if (CountOtherThan(x, 0, 1, kHeight, 0) > 0) return x;
    return -1;
  }
};

}  // namespace

TEST_F(TextRendering, OneInstanceWithTheFontBesideTheProgram) {
  TextRenderer& first = TextRenderer::Instance();
  EXPECT_EQ(&first, &TextRenderer::Instance());
  ASSERT_NE(first.font, nullptr) << "consolab.ttf belongs next to the test binary";
  char* base = SDL_GetBasePath();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(TextRenderer::DefaultFontPath(), std::string(base) + "consolab.ttf");
  SDL_free(base);
  EXPECT_EQ(first.FontHeight(), TTF_FontHeight(first.font));
  EXPECT_GT(first.TextWidth("Pause"), 0);
}

TEST_F(TextRendering, NothingIsMeasuredOrDrawnWithoutATarget) {
  text().target = nullptr;
  EXPECT_EQ(text().TextWidth("Pause"), 0);
  EXPECT_EQ(text().FontHeight(), 0);
  text().DrawText(10, 10, 0, 0, TextAlign::TopLeft, "Pause");
  text().target = renderer;
  EXPECT_EQ(CountOtherThan(0, 0, kWidth, kHeight, 0), 0);
}

TEST_F(TextRendering, AMissingFontIsReportedAndDrawsNothing) {
  testlog::LogCapture log;
  TextRenderer missing("/nonexistent/consolab.ttf");
  EXPECT_EQ(missing.font, nullptr);
  EXPECT_EQ(log.Count("ERROR", "Cannot open font /nonexistent/consolab.ttf"), 1);
  missing.target = renderer;
  EXPECT_EQ(missing.TextWidth("Run"), 0);
  EXPECT_EQ(missing.FontHeight(), 0);
  missing.DrawText(10, 10, 50, 20, TextAlign::Center, "Run");
  EXPECT_EQ(CountOtherThan(0, 0, kWidth, kHeight, 0), 0);
}

TEST_F(TextRendering, AnEmptyTextMeasuresZeroAndDrawsNothing) {
  EXPECT_EQ(text().TextWidth(""), 0);
  text().DrawText(10, 10, 0, 0, TextAlign::TopLeft, "");
  EXPECT_EQ(CountOtherThan(0, 0, kWidth, kHeight, 0), 0);
}

TEST_F(TextRendering, PlacementInItsBox) {
  const std::string word = "Step";
  const int tw = text().TextWidth(word);
  const int th = text().FontHeight();
  ASSERT_GT(tw, 0);

  // A box of 0 x 0 is the text's own size: centred it sits at (x, y).
  text().DrawText(40, 30, 0, 0, TextAlign::TopLeft, word);
  const auto topLeft = Snapshot();
  ClearTo(0);
  text().DrawText(40, 30, 0, 0, TextAlign::Center, word);
  EXPECT_EQ(Snapshot(), topLeft);

  // Centred in a box: halves truncated toward zero, placed exactly there.
  ClearTo(0);
  text().DrawText(40, 30, 15 + 2 * tw, 41, TextAlign::Center, word);
  const auto centred = Snapshot();
  ClearTo(0);
  text().DrawText(40 + (15 + 2 * tw) / 2 - tw / 2, 30 + 41 / 2 - th / 2, 0, 0, TextAlign::TopLeft,
                  word);
  EXPECT_EQ(Snapshot(), centred);

  // A centred text wider than its box spills out on the left too, unscaled.
  ClearTo(0);
  text().DrawText(100, 50, 10, 16, TextAlign::Center, "MMMMMMMMMM");
  const int left = LeftmostInk();
  EXPECT_GE(left, 0);
  EXPECT_LT(left, 100);
}

TEST_F(TextRendering, EachTextTakesTheColourStoredLastMeasuringIgnoresIt) {
  text().color = SDL_Color{255, 0, 0, 255};
  const int redWidth = text().TextWidth("Run");
  text().DrawText(10, 10, 0, 0, TextAlign::TopLeft, "Run");
  text().color = SDL_Color{0, 255, 0, 255};
  EXPECT_EQ(text().TextWidth("Run"), redWidth);
  text().DrawText(10, 60, 0, 0, TextAlign::TopLeft, "Run");

  int red = 0;
  int green = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgb p = Pixel(x, y);
      if (p.r == 0 && p.g == 0 && p.b == 0) continue;
      EXPECT_EQ(p.b, 0);
      if (y < 40) {
        EXPECT_EQ(p.g, 0) << x << "," << y;
        red += p.r > 0;
      } else {
        EXPECT_EQ(p.r, 0) << x << "," << y;
        green += p.g > 0;
      }
    }
  EXPECT_GT(red, 10);
  EXPECT_GT(green, 10);
}

// An underscore stays inside a 12-pixel line of text (the code view's line step): it is drawn
// on the letters' lowest row, under exactly its own character, and nothing of it reaches the
// rows where the next line begins.
TEST_F(TextRendering, UnderscoresStayInsideTheirLine) {
  const int top = 20;
  text().DrawText(10, top, 0, 0, TextAlign::TopLeft, "AB_CD");
  SDL_RenderFlush(renderer);
  const int ascent = TTF_FontAscent(text().font);
  ASSERT_LT(ascent - 1, 12);
  const int before = text().TextWidth("AB");
  const int after = text().TextWidth("AB_");
  // The line under the underscore's own cell, one pixel high.
  EXPECT_EQ(CountOtherThan(10 + before, top + ascent - 1, after - before, 1, 0), after - before);
  // Nothing at all below the line's twelve rows: no underscore, and these letters have no tails.
  EXPECT_EQ(CountOtherThan(0, top + 12, kWidth, 8, 0), 0);
  // The same text without the underscore is the same but for that line.
  const auto withUnderscore = Snapshot();
  ClearTo(0);
  text().DrawText(10, top, 0, 0, TextAlign::TopLeft, "AB CD");
  text().DrawUnderscores(10, top, 0, 0, TextAlign::TopLeft, "AB_CD");
  EXPECT_EQ(Snapshot(), withUnderscore);
}
