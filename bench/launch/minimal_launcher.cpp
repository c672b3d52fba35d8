// The least a launcher can do: start one program with the caller's arguments and wait for it.
// It stands beside the wrapper in the launch benchmark as the measure of what starting a second
// process costs by itself.
#include <process.h>

int main(int, char** argv) {
  argv[0] = const_cast<char*>(QN_TARGET);
  return static_cast<int>(_spawnv(_P_WAIT, QN_TARGET, argv));
}
