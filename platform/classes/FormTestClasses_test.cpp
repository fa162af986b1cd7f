// The definitions of the test component classes for this test program.
#define QX_DEFINE_TEST_CLASSES
#include "platform/classes/FormTestClasses_testsupport.h"
