// The host application as the channel SDK bridge sees it: a command method taking a code
// and a text, a few yes-or-no questions answered at once, the distribution channel id
// and the host's own toast. The host answers later by delivering JSON texts
// {"type": n, "msg": text} to the scene object "MarReceive" (MarReceive::Deliver).
//
// A rewarded video is asked with code 5 and the request's id as the text; the host
// echoes that id as "id" in its result, so every result reaches its own request.
//
// Hosts of this game: the desktop host (menus/sponsor: the game's own sponsor screen),
// the scripted host of tests and benchmarks, and NoChannelHost, the host of a process
// that has none (nothing ready, every command dropped).
#pragma once

#include <string>

class ChannelHost {
 public:
  virtual ~ChannelHost() = default;
  virtual void Command(int code, const std::string& text) = 0;
  virtual bool getIntersFlag() = 0;
  virtual bool getVideoFlag() = 0;
  virtual bool getBigNativeFlag() = 0;
  virtual bool isSupportExit() = 0;
  virtual std::string reqeustChannelValue() = 0;
  // The host's own short message (shown for a long toast's time).
  virtual void Toast(const std::string& text) = 0;
};

class NoChannelHost final : public ChannelHost {
 public:
  void Command(int, const std::string&) override {}
  bool getIntersFlag() override { return false; }
  bool getVideoFlag() override { return false; }
  bool getBigNativeFlag() override { return false; }
  bool isSupportExit() override { return false; }
  std::string reqeustChannelValue() override { return ""; }
  void Toast(const std::string&) override {}
};
