// The stage pictures of the charts. A picture that several charts name (the usual case: every difficulty of a song
// folder) is decoded once and its handle shared. Pictures are decoded on worker threads while the scan goes on,
// straight to the size they are kept at: at window scale, never larger than the largest size they are drawn at,
// and small enough that all of them together stay within one fixed memory budget, however many the folders hold.
// The handles are handed out when the scan ends, once the number of pictures, and so each one's share, is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kit/KitDraw.h"
#include "utility/WorkerPool.h"

namespace fileManagement::musicalScore {

// The shared default stage picture, -1 until a chart first needs it (and while it cannot be loaded).
extern std::int32_t g_defaultMusicImageHandle;

class CStageImageStore {
 public:
  // The largest rectangle a stage picture is drawn into, in logical units (the chart list's information panel,
  // 235 x 235; the result screen draws it at 168 x 170 and the list cells at 80 x 80).
  static constexpr int kLargestDrawnWidth = 235;
  static constexpr int kLargestDrawnHeight = 235;
  // The pixels of all stage pictures together (4 bytes a pixel; the default picture aside). Up to about 700
  // pictures keep the largest drawn size at the logical window size; beyond that every picture gets its share.
  static constexpr std::size_t kHeldBudgetBytes = std::size_t{160} << 20;
  // The largest picture a chart may name, in pixels as its header declares them: decoding costs what the picture
  // declares, however small it is kept, so a larger one is refused before it is decoded.
  static constexpr long long kLargestPicturePixels = 4096LL * 4096LL;

  // The scan's store, with the budget above.
  static CStageImageStore& getInstance();
  // A store of its own (tests: a small budget).
  explicit CStageImageStore(std::size_t heldBudgetBytes) : fHeldBudgetBytes(heldBudgetBytes) {}
  ~CStageImageStore() { finishLoading(); }
  CStageImageStore(const CStageImageStore&) = delete;
  CStageImageStore& operator=(const CStageImageStore&) = delete;

  // Main thread. Asks for the picture at a path (system code page); *handle receives, when finishLoading returns,
  // the picture, or the default picture when it cannot be loaded, or -1 when that cannot be loaded either.
  // *handle must stay alive until then.
  void requestImage(const std::string& stageImagePath, std::int32_t* handle);
  // Main thread. Waits for every asked-for picture, keeps them within the budget and hands the handles out; logs
  // each picture that cannot be shown, with its path and why.
  void finishLoading();
  // Forgets every handle and the default picture, for a kit that was shut down and opened again.
  void forgetAll();

  // Bytes of pixels the pictures handed out so far hold.
  std::size_t heldBytes() const { return fHeldBytes; }

 private:
  struct Picture {
    std::string path;
    std::vector<std::int32_t*> waiting;
    // Written by the worker that decodes it; read once the workers are idle.
    std::int32_t handle = -1;
    std::size_t bytes = 0;
    KitImageFailure failure = KitImageFailure::None;
    bool skipped = false;  // not decoded: the window was closed first
  };

  void admitQueued();
  void keepAllWithinBudget();
  void decode(Picture& picture, std::size_t allowance, std::size_t reserved);
  void shrink(Picture& picture, std::size_t allowance);
  void handOut(Picture& picture);
  std::int32_t defaultImage();
  WorkerPool& workers();

  const std::size_t fHeldBudgetBytes;
  std::unique_ptr<WorkerPool> fWorkers;
  std::deque<Picture> fPictures;  // asked for since the last finishLoading, in order
  std::unordered_map<std::string, Picture*> fPictureByPath;
  std::deque<Picture*> fQueued;  // not decoded yet: the budget had no room for them at the full size
  std::recursive_mutex fMutex;
  std::size_t fCommittedBytes = 0;  // guarded by fMutex: held by decoded pictures or set aside for those decoding
  std::unordered_map<std::string, std::int32_t> fPlaced;  // every path handed out, with its own handle or -1
  std::size_t fHeldBytes = 0;
};

}  // namespace fileManagement::musicalScore
