// Counts heap calls made by threads that are armed. heap_watch.cpp replaces the global
// operator new and delete of the program that links it (nay_tests, the window's callback test)
// with plain malloc and free that count; a program that also replaces malloc itself calls
// count() from there. Only armed threads count, so the heap stays usable for everything else
// (gtest, other threads) while a watch is on.
#pragma once

namespace heap_watch {

void arm();     // this thread's heap calls count from now on
void disarm();  // and no longer
void count();   // one heap call, if this thread is armed
bool armed();   // whether this thread is
int calls();    // heap calls counted since the last reset, on every thread
void reset();

// Counts from its making, on this thread, until it goes.
class Scope {
 public:
  Scope() {
    reset();
    arm();
  }
  ~Scope() { disarm(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  int calls() const { return heap_watch::calls(); }
};

}  // namespace heap_watch
