// The main of test programs that register nothing.
#include "TestListener.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  InstallQxTestChecks();
  return RUN_ALL_TESTS();
}
