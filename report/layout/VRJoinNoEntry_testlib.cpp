// A library that loads but offers no join designer entry.
extern "C" {

__attribute__((visibility("default"))) int QxNotTheJoinDesigner() { return 1; }

}
