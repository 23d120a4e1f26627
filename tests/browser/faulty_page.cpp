// The page's program on the browser's front end, failing at its first wait for a key with an
// error the program never raises itself.
#include <stdexcept>

#include "app/page/page_run.hpp"
#include "console/browser/browser_frontend.hpp"

namespace {

class FaultyFrontend final : public tervanok::Frontend {
 public:
  bool can_show_graphics() const override { return inner_.can_show_graphics(); }
  void show(const tervanok::Screen& screen) override { inner_.show(screen); }
  tervanok::InputReport take_keys(tervanok::KeyQueue& keys) override {
    return inner_.take_keys(keys);
  }
  tervanok::InputReport wait_for_input(tervanok::KeyQueue&, tervanok::Clock::time_point) override {
    throw std::runtime_error("a fault planted by the page test");
  }
  tervanok::Clock::duration input_interval() const override { return inner_.input_interval(); }
  void sound_bell() override { inner_.sound_bell(); }
  void restore() override { inner_.restore(); }

 private:
  tervanok::BrowserFrontend inner_;
};

}  // namespace

int main(int argc, char** argv) {
  FaultyFrontend frontend;
  return tervanok::page_program(frontend, argc, argv);
}
