/*
 * Defines three demo songs. Each song's SongPlan comes from a factory function and is paired, in
 * demoSongs(), with its folder, music file, stage picture, title and a number. The music functions
 * build a fresh plan from the same factory and render it, so the table's plans and the rendered
 * audio share their settings. Each stage painter draws its picture in layers from back to front,
 * sized from the spec's width and height, and finishes with the song's title through stageTitle.
 * Randomised details come from DeterministicRandom with fixed seeds.
 */
#include "tools/assetgen/DemoSongs.h"

#include <cmath>

#include "tools/assetgen/AssetSpec.h"
#include "tools/assetgen/DeterministicRandom.h"
#include "tools/assetgen/ScreenDecor.h"
#include "tools/assetgen/SongRenderer.h"

namespace {

SongPlan auroraPlan() {
  SongPlan p;
  p.bars = 40;
  p.tempo = {{0, 150.0}, {24, 175.0}, {36, 150.0}};
  p.rootNote = 57;
  p.minor = true;
  p.progression = {0, 5, 2, 6};
  p.introBars = 4;
  p.breakdownBar = 16;
  p.style = SongStyle::Drive;
  p.seed = 11;
  return p;
}

SongPlan skylinePlan() {
  SongPlan p;
  p.bars = 40;
  p.tempo = {{0, 128.0}, {20, 160.0}, {36, 128.0}};
  p.rootNote = 62;
  p.progression = {0, 4, 5, 3};
  p.introBars = 4;
  p.breakdownBar = 12;
  p.style = SongStyle::Pop;
  p.seed = 23;
  return p;
}

// Leaves minor and breakdownBar at SongPlan's defaults, unlike the other two plans.
SongPlan lanternPlan() {
  SongPlan p;
  p.bars = 32;
  p.tempo = {{0, 100.0}, {30, 84.0}};
  p.rootNote = 65;
  p.progression = {0, 5, 3, 4};
  p.introBars = 4;
  p.style = SongStyle::Gentle;
  p.seed = 37;
  return p;
}

void stageTitle(Canvas& c, std::string_view title, const Rgba& colour) {
  // Example: on a 400×300 stage, the title is centred at y 264 with size 25.5, has a 2.5-pixel
  // outline in the song's colour, and is squeezed to at most 360 wide.
  c.text(title, c.width() / 2.0, c.height() * 0.88, {.size = c.height() * 0.085, .fill = palette::kWhite,
                                                     .outline = 2.5, .outlineColour = colour,
                                                     .maxWidth = c.width() * 0.9});
}

}  // namespace

const std::vector<DemoSong>& demoSongs() {
  // Built on the first call only; the returned reference stays valid for the rest of the program.
  static const std::vector<DemoSong> songs = {
      {"data/aurora_drive", "aurora_drive.ogg", "aurora_stage.png", "Aurora Drive", 1, auroraPlan()},
      {"data/skyline_relay", "skyline_relay.ogg", "skyline_stage.png", "Skyline Relay", 1, skylinePlan()},
      {"data/lantern_steps", "lantern_steps.ogg", "lantern_stage.png", "Lantern Steps", 0, lanternPlan()},
  };
  return songs;
}

namespace demo {

// Each call builds a new renderer and renders the whole song again; nothing is cached.
AudioBuffer auroraDriveMusic() { return SongRenderer(auroraPlan()).render(); }
AudioBuffer skylineRelayMusic() { return SongRenderer(skylinePlan()).render(); }
AudioBuffer lanternStepsMusic() { return SongRenderer(lanternPlan()).render(); }

void auroraDriveStage(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  decor::nightSky(c, w, h);
  decor::stars(c, 0, 0, w, h * 0.6, 60, 21);
  // Curtains of light: soft vertical bands swaying across the sky.
  for (int band = 0; band < 3; ++band) {
    const Rgba colour = band == 1 ? rgb(170, 90, 255) : rgb(60, 255, 170);
    // Each band is made of 2-pixel columns whose top and length follow sines of x, with a phase
    // per band. Later bands sit 6% of the height lower. Each column gets a vertical gradient from
    // transparent to 35% alpha between top and top + length.
    for (int x = 0; x < static_cast<int>(w); x += 2) {
      const double top = h * (0.12 + 0.08 * std::sin(x * 0.03 + band * 2.0));
      const double length = h * (0.25 + 0.1 * std::sin(x * 0.05 + band));
      cairo_rectangle(c.cr(), x, top + band * h * 0.06, 2, length);
      c.fillVertical(top, colour.withAlpha(0.0), top + length, colour.withAlpha(0.35));
    }
  }
  // Mountains and a road running into them.
  cairo_move_to(c.cr(), 0, h * 0.7);
  // Nine ridge points span the width, with heights cycling through 0.58, 0.66 and 0.74 of h by
  // (i*5)%3: i=1 gives 2, so 0.74h.
  for (int i = 0; i <= 8; ++i) cairo_line_to(c.cr(), w * i / 8, h * (0.58 + 0.08 * ((i * 5) % 3)));
  cairo_line_to(c.cr(), w, h);
  cairo_line_to(c.cr(), 0, h);
  cairo_close_path(c.cr());
  c.fill(rgb(12, 14, 30));
  // The road is a trapezoid, 0.06 of the width at 0.68h and widening to 0.70 of the width at the
  // bottom edge.
  cairo_move_to(c.cr(), w * 0.47, h * 0.68);
  cairo_line_to(c.cr(), w * 0.53, h * 0.68);
  cairo_line_to(c.cr(), w * 0.85, h);
  cairo_line_to(c.cr(), w * 0.15, h);
  cairo_close_path(c.cr());
  c.fill(rgb(40, 40, 60));
  for (int i = 0; i < 5; ++i) {
    const double y = h * (0.7 + i * 0.065);
    // Five centre dashes start at 0.7h and step 0.065h down. Each is 0.025h long and one pixel
    // wider than the last, from 2 to 6.
    c.line(w / 2, y, w / 2, y + h * 0.025, 2 + i, palette::kGoldLight.withAlpha(0.8));
  }
  stageTitle(c, "AURORA DRIVE", rgb(90, 40, 160));
}

void skylineRelayStage(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  cairo_rectangle(c.cr(), 0, 0, w, h);
  c.fillVertical(0, rgb(255, 150, 90), h * 0.75, rgb(120, 60, 160));
  c.glow(w * 0.5, h * 0.62, w * 0.3, rgb(255, 230, 150));
  DeterministicRandom random(5);
  // Buildings are placed left to right until x reaches w, each 14 + 26·uniform() wide and drawn 2
  // pixels narrower to leave a gap. Windows draw from the same random stream, so changing the
  // window grid also changes every later building.
  for (double x = 0; x < w;) {
    const double bw = 14 + random.uniform() * 26;
    const double bh = h * (0.2 + random.uniform() * 0.45);
    cairo_rectangle(c.cr(), x, h - bh, bw - 2, bh);
    c.fill(rgb(30, 20, 60));
    for (double wy = h - bh + 6; wy < h - 8; wy += 9) {
      for (double wx = x + 3; wx < x + bw - 6; wx += 7) {
        if (random.uniform() < 0.45) {
          cairo_rectangle(c.cr(), wx, wy, 3, 4);
          c.fill(palette::kGoldLight.withAlpha(0.8));
        }
      }
    }
    x += bw;
  }
  // Two relay trails, red and blue, crossing above the city.
  decor::swoosh(c, -10, h * 0.3, w + 10, h * 0.2, 10, palette::kRed);
  decor::swoosh(c, w + 10, h * 0.36, -10, h * 0.26, 10, palette::kBlue);
  stageTitle(c, "SKYLINE RELAY", rgb(120, 40, 90));
}

void lanternStepsStage(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  cairo_rectangle(c.cr(), 0, 0, w, h);
  c.fillVertical(0, rgb(20, 30, 80), h, rgb(60, 30, 90));
  DeterministicRandom random(9);
  // Fourteen lanterns are placed at least 20 pixels from the sides and the top, at heights up to
  // 0.7h + 20. Each gets a glow of 2.6 times its size, a rounded body 1.2s by 1.6s centred on its
  // point, and a dark line along the body's top edge.
  for (int i = 0; i < 14; ++i) {
    const double x = 20 + random.uniform() * (w - 40);
    const double y = 20 + random.uniform() * (h * 0.7);
    const double s = 8 + random.uniform() * 14;
    c.glow(x, y, s * 2.6, rgb(255, 170, 60).withAlpha(0.45));
    c.roundRect(x - s * 0.6, y - s * 0.8, s * 1.2, s * 1.6, s * 0.4, rgb(255, 190, 90));
    c.line(x - s * 0.6, y - s * 0.8, x + s * 0.6, y - s * 0.8, 2, rgb(120, 50, 20));
  }
  // Stone steps.
  for (int i = 0; i < 4; ++i) {
    // Each step is 0.065h lower, starts 0.07w further left and is 0.14w wider, so the steps stay
    // centred: step 0 spans 0.3w to 0.7w and step 3 spans 0.09w to 0.91w. Each step is also 10
    // lighter in every channel.
    const double y = h * (0.74 + i * 0.065);
    cairo_rectangle(c.cr(), w * (0.3 - i * 0.07), y, w * (0.4 + i * 0.14), h * 0.06);
    c.fill(rgb(50 + i * 10, 45 + i * 10, 70 + i * 10));
  }
  stageTitle(c, "LANTERN STEPS", rgb(140, 70, 20));
}

}  // namespace demo
