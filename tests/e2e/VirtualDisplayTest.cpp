// The private X server of the end-to-end tests: each display is a server of its own, also when two are made at the
// same moment beside a third, and stays that server, with what a test set on it, until its scope ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "support/VirtualDisplay.h"

namespace {

// The screen's size as the server answering at the display's name reports it ("800 600\n").
std::string sizeOf(const VirtualDisplay& display) { return display.output("xdotool getdisplaygeometry"); }

TEST(VirtualDisplay, DisplaysMadeAtOnceBesideAnotherServerAreEachTheirOwnUntilTheirEnd) {
  auto other = std::make_unique<VirtualDisplay>(640, 480);
  ASSERT_TRUE(other->ready());
  std::unique_ptr<VirtualDisplay> first;
  std::unique_ptr<VirtualDisplay> second;
  std::thread makeFirst([&] { first = std::make_unique<VirtualDisplay>(800, 600); });
  std::thread makeSecond([&] { second = std::make_unique<VirtualDisplay>(1024, 768); });
  makeFirst.join();
  makeSecond.join();
  ASSERT_TRUE(first->ready());
  ASSERT_TRUE(second->ready());
  EXPECT_EQ(sizeOf(*other), "640 480\n") << other->name();
  EXPECT_EQ(sizeOf(*first), "800 600\n") << first->name();
  EXPECT_EQ(sizeOf(*second), "1024 768\n") << second->name();

  other.reset();
  first.reset();
  EXPECT_EQ(sizeOf(*second), "1024 768\n") << second->name();
}

TEST(VirtualDisplay, KeysAddedToTheMapStayAfterTheLastProgramOnTheDisplayHasLeft) {
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  // xmodmap is the only program on the display: it leaves none behind.
  ASSERT_TRUE(display.addKeys({"U3044"}));
  EXPECT_NE(display.output("xmodmap -pke").find("U3044"), std::string::npos);
}

}  // namespace
