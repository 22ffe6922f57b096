// The order in which a frame draws the notes of both sides, read from the kit's draw commands: three passes, each
// over player 2's notes and then player 1's (positions, long-note bodies, note images), so that every long-note body
// lies under every note image, also where the notes of the two sides cross the middle of the field.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PlayKitEnvironment.h"
#include "PlayStepper.h"
#include "platform/kit/KitDraw.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CObjProductor.h"
#include "playmode/object/CObject.h"

namespace {

using playmode::object::CObject;

// Each side's long-note body, tail end and head and its tap note get images of their own, so that the handle of a
// draw command names what was drawn; the name of every image.
std::map<int, std::string> giveEachSidesPartsImagesOfTheirOwn() {
  std::map<int, std::string> names;
  playmode::CObjProductor& builder = playmode::CObjProductor::getInstance();
  for (const auto& [player, notes] : {std::pair{"1P", &builder.fObjList1P}, std::pair{"2P", &builder.fObjList2P}}) {
    auto image = [&](const std::string& part) {
      const int handle = MakeRenderTargetImage(64, 64, 1);
      names[handle] = part + " " + player;
      return handle;
    };
    const int tap = image("tap");
    const int body = image("body");
    const int tail = image("tail");
    const int head = image("head");
    for (CObject* note : *notes) {
      note->setGraphic(tap, -1, -1, -1);
      if (playmode::object::CLongObject* longNote = note->asLong(); longNote != nullptr) {
        longNote->setLongGraphic(head, tail, body, {});
      }
    }
  }
  return names;
}

// The named images a frame drew, in order; every draw command ends with its image handle and transparency flag.
std::vector<std::string> namedDraws(const std::vector<std::string>& frameLines, const std::map<int, std::string>& names) {
  std::vector<std::string> drawn;
  for (const std::string& line : frameLines) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.size() < 3 || tokens[0].rfind("DrawImage", 0) != 0) continue;
    if (const auto name = names.find(std::stoi(tokens[tokens.size() - 2])); name != names.end()) {
      drawn.push_back(name->second);
    }
  }
  return drawn;
}

// Each side: a long note from 4 s to 12 s (index 0) and a tap at 5 s (index 1). From 3 s to 4 s both notes of both
// sides are in flight, none judged yet.
TEST(PlayNoteDrawOrder, EveryLongNoteBodyOfBothSidesLiesUnderEveryNoteImageOfBoth) {
  const std::int32_t chart = PlayKitEnvironment::chartIdOf(PlayKitEnvironment::kLateLongChart);
  ASSERT_GE(chart, 0);
  const std::vector<std::string> expected = {
      "body 2P", "tail 2P", "head 2P", "body 1P", "tail 1P", "head 1P",  // bodies: player 2, then player 1
      "tap 2P",  "head 2P", "tap 1P",  "head 1P",                         // notes: player 2, then player 1
  };
  std::map<int, std::string> names;
  int framesChecked = 0;
  const SteppedPlay play = PlayStepper::play(
      chart, 0, [&](int frame, std::int32_t elapsed, const std::vector<std::string>& frameLines) {
        if (frame == -1) {
          names = giveEachSidesPartsImagesOfTheirOwn();
        } else if (elapsed >= 3000 && elapsed < 3950) {
          EXPECT_EQ(namedDraws(frameLines, names), expected) << "at " << elapsed << " ms";
          ++framesChecked;
        }
      });
  EXPECT_EQ(play.result, 0);
  EXPECT_GT(framesChecked, 50);
}

}  // namespace
