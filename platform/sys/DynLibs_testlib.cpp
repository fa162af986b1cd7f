// A library that the tests load by path and from bytes: each loaded copy counts on its own.
extern "C" {

__attribute__((visibility("default"))) int QxNextNumber() {
  static int number = 0;
  return ++number;
}

}
