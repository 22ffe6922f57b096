// The stage pictures of the charts. A picture that several charts name (the usual case: every difficulty of a song
// folder) is decoded once and its handle shared; each picture is kept no larger than the largest size it is ever
// drawn at, so that thousands of charts need memory for their distinct pictures only, at a small size.
// Pictures are decoded on worker threads while the scan goes on; scaling them down and handing out the handles
// happens on the main thread (it changes the kit's draw target), in the order the pictures were first asked for.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <unordered_map>
#include <vector>

namespace fileManagement::musicalScore {

// The shared default stage picture, -1 until a chart first needs it (and while it cannot be loaded).
extern std::int32_t g_defaultMusicImageHandle;

class CStageImageStore {
 public:
  // The largest rectangle a stage picture is drawn into, in logical units (the chart list's information panel,
  // 235 x 235; the result screen draws it at 168 x 170 and the list cells at 80 x 80).
  static constexpr int kLargestDrawnWidth = 235;
  static constexpr int kLargestDrawnHeight = 235;

  static CStageImageStore& getInstance();

  // Main thread. Asks for the picture at a path (system code page); *handle receives, at the latest when
  // finishLoading returns, the picture at window scale and at most the largest drawn size, or the default picture
  // when it cannot be loaded, or -1 when that cannot be loaded either. *handle must stay alive until then.
  void requestImage(const std::string& stageImagePath, std::int32_t* handle);
  // Main thread. Hands out every picture already decoded, without waiting for the others.
  void placeDecodedImages();
  // Main thread. Waits for every asked-for picture and hands it out.
  void finishLoading();

  // Forgets every handle and the default picture, for a kit that was shut down and opened again.
  void forgetAll();

 private:
  // Decodes at most this many pictures at a time: full-size pixels wait only briefly for their scaling.
  static constexpr std::size_t kMaxPicturesInFlight = 16;

  struct Picture {
    std::string path;
    std::future<int> decoded;  // the kit's handle of the full-size picture, or -1
    std::vector<std::int32_t*> waiting;
  };

  CStageImageStore() = default;
  void place(Picture& picture);
  std::int32_t defaultImage();

  std::deque<Picture> fInFlight;  // in the order first asked for
  std::unordered_map<std::string, Picture*> fInFlightByPath;
  std::unordered_map<std::string, std::int32_t> fPlaced;  // every path handed out, with its own handle or -1
};

}  // namespace fileManagement::musicalScore
