#pragma once
// The process's own memory figures for the benchmarks' counters, from /proc/self and the heap.

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
double statusKiB(const char* key);
// Gives freed memory back and starts counting the peak resident memory again from now, so
// that each run sees the memory it takes itself; returns the resident KiB.
double settle();
// Bytes the program holds from the heap.
double heapBytes();
// The peak resident MiB since settle() above the resident KiB it returned.
double peakMiB(double rssBefore);
// The resident MiB now above the resident KiB settle() returned.
double keptMiB(double rssBefore);
