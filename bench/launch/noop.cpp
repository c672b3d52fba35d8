// The program that the launch benchmark starts: it ends at once, so that what is timed is the
// start itself.
int main() { return 0; }
