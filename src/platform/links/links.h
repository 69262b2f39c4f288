#pragma once
// Links: opens an outside address in the desktop's browser.

#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Links {
  public:
    virtual ~Links() = default;
    // Opens an http or https address; anything else is refused. Returns whether it was handed on.
    virtual bool open(std::string_view url) = 0;
};

class RecordingLinks : public Links {
  public:
    bool open(std::string_view url) override {
        opened_.emplace_back(url);
        return true;
    }
    const std::vector<std::string>& opened() const { return opened_; }

  private:
    std::vector<std::string> opened_;
};

}  // namespace plat
