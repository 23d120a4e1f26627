// The least a C++ program can be that loads the C++ library, as the program must: the floor of
// its start-up, beside the empty C program.
#include <string>

int main(int argc, char** argv) {
  const std::string name = argc > 0 ? argv[0] : "";
  return name.empty() ? 1 : 0;
}
