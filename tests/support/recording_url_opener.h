// A URL opener that records the addresses it is asked to open and opens nothing;
// installed for its lifetime (the headless one is back afterwards).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/device/url_opener.h"

namespace testing_support {

class RecordingUrlOpener {
 public:
  RecordingUrlOpener() : record_(std::make_shared<Record>()) { engine::Device::SetUrlOpener(record_); }
  ~RecordingUrlOpener() { engine::Device::SetUrlOpener(nullptr); }
  RecordingUrlOpener(const RecordingUrlOpener&) = delete;
  RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

  const std::vector<std::string>& opened() const { return record_->opened; }

 private:
  struct Record : engine::UrlOpener {
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
      opened.push_back(url);
      return true;
    }
  };
  std::shared_ptr<Record> record_;
};

}  // namespace testing_support
