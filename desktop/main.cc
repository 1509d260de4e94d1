// The program `tallyroost`. It takes no command-line options.
#include "desktop/shell/run.h"

int main() { return tr::run(); }
