// The web page's main: the program on the browser's front end.
#include "app/page/page_run.hpp"
#include "console/browser/browser_frontend.hpp"

int main(int argc, char** argv) {
  tervanok::BrowserFrontend frontend;
  return tervanok::page_program(frontend, argc, argv);
}
