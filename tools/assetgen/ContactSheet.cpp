/*
 * Loads each listed PNG of a generated pack, scales it by its own factor, and packs the images
 * left to right into rows on a sheet of fixed width. Each image sits over a checkerboard, with its
 * file name below it. Every image is loaded before any layout, so one unreadable file fails the
 * whole sheet and nothing is written. A first pass fixes every position and the sheet's height;
 * drawing then reuses those positions on a canvas of exactly that height.
 */
#include "tools/assetgen/ContactSheet.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

namespace {

// Lets unique_ptr destroy each loaded surface when the images vector goes away, including on the
// early returns.
struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;

struct Shot {
  const char* path;
  // Applied to both axes for layout and for painting.
  double scale;  // screens are shown smaller than notes and marks
};

// Full screens first, then the play marks, the notes and the select-screen parts.
const Shot kShots[] = {
    {"vostel/TitleBack.png", 0.3},
    {"vostel/frame.png", 0.3},
    {"vostel/SelectMusicBack.png", 0.3},
    {"vostel/result.png", 0.38},
    {"vostel/network/net_bg.png", 0.3},
    {"vostel/TopButton.png", 0.7},
    {"vostel/TopSelectButton.png", 0.7},
    {"vostel/SelectMusicTop.png", 0.5},
    {"vostel/SelectMusicBottomInfo.png", 0.5},
    {"vostel/customize.png", 0.5},
    {"vostel/SettingOnOff.png", 1.0},
    {"vostel/num.png", 0.55},
    {"vostel/rank.png", 1.0},
    {"vostel/LevelNum.png", 1.5},
    {"vostel/ScoreNum_Red.png", 0.5},
    {"vostel/ScoreNum_Blue.png", 0.5},
    {"vostel/judgeLine_red.png", 0.6},
    {"vostel/judgeLine_blue.png", 0.6},
    {"vostel/JR_Gauge.png", 0.8},
    {"vostel/playModeDifficulty.png", 1.0},
    {"vostel/JudgeJust.png", 2.0},
    {"vostel/JudgeGreat.png", 2.0},
    {"vostel/JudgeGood.png", 2.0},
    {"vostel/JudgeMiss.png", 2.0},
    {"vostel/JrBonus.png", 1.0},
    {"vostel/FcBonus.png", 1.0},
    {"vostel/note_red_normal2_64.png", 1.5},
    {"vostel/note_blue_normal2_64.png", 1.5},
    {"vostel/note_red_gold2_64.png", 1.5},
    {"vostel/note_blue_gold2_64.png", 1.5},
    {"vostel/note_red_top2_64.png", 1.5},
    {"vostel/note_blue_top2_64.png", 1.5},
    {"vostel/note_red_vertical_normal.png", 1.5},
    {"vostel/Long/note_red_long_64.png", 1.5},
    {"vostel/Long/note_blue_long_light_64.png", 1.0},
    {"vostel/Long/note_blue_long_end_64.png", 1.5},
    {"vostel/Long/note_red_top_long_64.png", 1.5},
    {"vostel/Long/note_top_long_light_64.png", 1.0},
    {"vostel/Long/long_just.png", 1.0},
    {"vostel/chain_red.png", 1.5},
    {"vostel/JR_blue.png", 1.0},
    {"vostel/conc.png", 1.0},
    {"vostel/judgeTop_red.png", 1.5},
    {"vostel/effect_blue_128.png", 1.0},
    {"vostel/reflecEffect_red_left.png", 1.0},
    {"vostel/touchEffect.png", 1.0},
    {"vostel/MusicObj.png", 1.0},
    {"vostel/SelectObjBack.png", 1.0},
    {"vostel/musicObjPin.png", 1.0},
    {"vostel/clearStatus.png", 1.5},
    {"vostel/musicDecide.png", 1.0},
    {"vostel/button/selectMusicCustomize.png", 1.0},
    {"vostel/button/goToMenu.png", 1.0},
    {"vostel/button/sortButton.png", 1.0},
    {"vostel/ErrorMes.png", 0.6},
    {"vostel/FullCombo_back_blue.png", 0.4},
    {"vostel/defaultMusicImg.png", 0.6},
    {"data/aurora_drive/aurora_stage.png", 0.6},
    {"data/skyline_relay/skyline_stage.png", 0.6},
    {"data/lantern_steps/lantern_stage.png", 0.6},
};

// Sheet width in pixels; kGap is the margin around and between images, and kCaption is the band
// kept under each row for names.
constexpr double kSheetWidth = 1800;
constexpr double kGap = 14;
constexpr double kCaption = 16;

}  // namespace

bool writeContactSheet(const std::filesystem::path& packDir, const std::filesystem::path& sheet, std::string& error) {
  std::vector<std::pair<const Shot*, Surface>> images;
  for (const Shot& shot : kShots) {
    // cairo gives an error surface rather than null when loading fails, so the status check
    // decides, and the closer still receives that surface.
    Surface s(cairo_image_surface_create_from_png((packDir / shot.path).string().c_str()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
      error = "cannot read " + (packDir / shot.path).string();
      return false;
    }
    images.emplace_back(&shot, std::move(s));
  }
  // Lay the shots out in rows (first pass measures the height, second draws).
  struct Place { double x, y, w, h; };
  std::vector<Place> places;
  double x = kGap, y = kGap, rowHeight = 0;
  for (const auto& [shot, surface] : images) {
    // Slots are at least 60 pixels wide so that names have room: a 40-pixel image at scale 1 gets
    // a 60-pixel slot and is drawn at its left edge. Heights are not widened.
    const double w = std::max(60.0, cairo_image_surface_get_width(surface.get()) * shot->scale);
    const double h = cairo_image_surface_get_height(surface.get()) * shot->scale;
    // A slot whose right side plus a gap would pass the sheet's edge starts a new row. The new row
    // sits below the tallest image so far, plus the caption band: x=1700 and w=100 give 1814 >
    // 1800, so x resets to 14.
    if (x + w + kGap > kSheetWidth) {
      x = kGap;
      y += rowHeight + kCaption + kGap;
      rowHeight = 0;
    }
    places.push_back({x, y, w, h});
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
  }
  // The height is the last row's top plus its tallest image, its caption band and a final gap.
  Canvas canvas(static_cast<int>(kSheetWidth), static_cast<int>(y + rowHeight + kCaption + kGap));
  cairo_rectangle(canvas.cr(), 0, 0, canvas.width(), canvas.height());
  canvas.fill(rgb(96, 100, 112));
  for (size_t i = 0; i < images.size(); ++i) {
    const Place& p = places[i];
    // A checkerboard under each image shows its transparency.
    for (double cy = p.y; cy < p.y + p.h; cy += 8) {
      for (double cx = p.x; cx < p.x + p.w; cx += 8) {
        cairo_rectangle(canvas.cr(), cx, cy, std::min(8.0, p.x + p.w - cx), std::min(8.0, p.y + p.h - cy));
        // Squares are 8 pixels, cut short at the slot's right and bottom edges. Their shade
        // alternates with the parity of the sum of the square's sheet coordinates divided by 8.
        canvas.fill(((static_cast<int>(cx / 8) + static_cast<int>(cy / 8)) % 2) ? rgb(140, 140, 150) : rgb(170, 170, 180));
      }
    }
    cairo_save(canvas.cr());
    cairo_translate(canvas.cr(), p.x, p.y);
    // Scaling after the translate keeps the image's pixel (0,0) on the slot's corner while the
    // image grows or shrinks from it.
    cairo_scale(canvas.cr(), images[i].first->scale, images[i].first->scale);
    cairo_set_source_surface(canvas.cr(), images[i].second.get(), 0, 0);
    cairo_paint(canvas.cr());
    cairo_restore(canvas.cr());
    std::string name = images[i].first->path;
    // Keeps only the file name, since +1 steps past the last "/". With no "/", npos+1 wraps to 0
    // and the whole path is kept.
    name = name.substr(name.find_last_of('/') + 1);
    // The caption is centred in the band under the image, left aligned, and squeezed to the slot's
    // width plus most of the gap.
    canvas.text(name, p.x, p.y + p.h + kCaption / 2 + 1,
                {.size = 10, .fill = palette::kWhite, .bold = false, .align = Align::Left, .maxWidth = p.w + kGap - 2});
  }
  if (!canvas.writePng(sheet.string())) {
    error = "cannot write " + sheet.string();
    return false;
  }
  return true;
}

}  // namespace assetgen
