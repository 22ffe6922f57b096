#include "userInterface/touchTest/CTouchTest.h"

namespace userInterface {

CTouchTest& CTouchTest::getInstance() {
  static CTouchTest instance;
  return instance;
}

int CTouchTest::execute() { return 0; }

int CTouchTest::onTouch(TouchRecord* /*records*/, int /*count*/) { return 0; }

}  // namespace userInterface
