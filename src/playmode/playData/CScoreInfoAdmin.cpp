/*
 * Holds the one pair of score records a play uses and the image handles they share.
 * graphicInitialize loads the red and blue digit sheets and five pop-up images once. reset then
 * hands those same handles to both records before each play, with the note count and each player's
 * JR reference from the note builder, so it has to run after the images are loaded. Callers reach
 * a record by player number through getScoreInfo, and addJrBonus goes through it.
 */
#include "playmode/playData/CScoreInfoAdmin.h"

#include "playmode/PlayerColourSides.h"
#include "playmode/object/CObjProductor.h"
#include "utility/ScaledDrawing.h"

namespace playmode::playData {

namespace {
constexpr int kDigitWidth = 64;
constexpr int kDigitHeight = 115;
}  // namespace

CScoreInfoAdmin& CScoreInfoAdmin::getInstance() {
  static CScoreInfoAdmin instance;
  return instance;
}

int CScoreInfoAdmin::graphicInitialize() {
  const struct {
    const char* path;
    int* handles;
  } digitSheets[] = {{"vostel/ScoreNum_Red.png", fRedDigitImages.data()},
                     {"vostel/ScoreNum_Blue.png", fBlueDigitImages.data()}};
  for (const auto& sheet : digitSheets) {
    // Each sheet is cut into kDigitImageCount tiles of 64 x 115 in a single row and written
    // straight into its colour's array. A failed sheet returns 1 before the next sheet or the
    // pop-ups are tried.
    if (loadScaledDivImage(sheet.path, CScoreInfo::kDigitImageCount, CScoreInfo::kDigitImageCount, 1, kDigitWidth,
                           kDigitHeight, sheet.handles) != 0) {
      return 1;
    }
  }
  // loadScaledImages reports success as true, which is turned here into the 0 / 1 codes the caller
  // expects.
  return loadScaledImages({{"vostel/JrBonus.png", &fJrBonusImage},
                           {"vostel/JrDamage.png", &fJrDamageImage},
                           {"vostel/FcBonus.png", &fFcBonusImage},
                           {"vostel/Miss1Bonus.png", &fMiss1BonusImage},
                           {"vostel/Miss2Bonus.png", &fMiss2BonusImage}})
             ? 0
             : 1;
}

int CScoreInfoAdmin::reset(std::int32_t noteCount) {
  const CObjProductor& builder = CObjProductor::getInstance();
  // Both records get both colour tables and the same pop-up handles; only the colour side, the
  // player number and the JR reference differ between them.
  fScoreInfo1P.prepare(g_player1Blue, 1, noteCount, builder.fJrReference1P, fRedDigitImages.data(),
                       fBlueDigitImages.data(), fJrBonusImage, fJrDamageImage, fFcBonusImage, fMiss1BonusImage,
                       fMiss2BonusImage);
  fScoreInfo2P.prepare(g_player2Blue, 2, noteCount, builder.fJrReference2P, fRedDigitImages.data(),
                       fBlueDigitImages.data(), fJrBonusImage, fJrDamageImage, fFcBonusImage, fMiss1BonusImage,
                       fMiss2BonusImage);
  return 0;
}

CScoreInfo* CScoreInfoAdmin::getScoreInfo(std::int32_t player) { return player == 1 ? &fScoreInfo1P : &fScoreInfo2P; }

void CScoreInfoAdmin::addJrBonus(std::int32_t player, std::int32_t now) { getScoreInfo(player)->addJrBonus(now); }

}  // namespace playmode::playData
