#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QMetaObject>

#include "plugins/url_launcher/pending_launch.h"

namespace url_launcher {

// Runs a desktop's blocking open calls on worker threads, bounded: one call in flight per
// address, further requests for it queued behind that one and each answered on its own. A
// request that has ended (timed out, say) before its turn is not started, and once the queue
// is closed (the launcher's end, or the application starting to quit) no call starts at all.
//
// Workers are detached: a call the system never returns from keeps its one worker, which
// then only drops its answer (answers travel through the application's mailbox, so no
// worker touches the application object after it is destroyed).
//
// Thread: the UI thread for every member; the calls run on the workers.
class LaunchQueue {
 public:
  using Call = std::function<LaunchOutcome()>;

  LaunchQueue();
  ~LaunchQueue();
  LaunchQueue(const LaunchQueue&) = delete;
  LaunchQueue& operator=(const LaunchQueue&) = delete;

  // Queues `call` for `address`; its outcome (or what it threw) answers `reply`. Throws when
  // no worker can be started, without queueing anything.
  void run(const std::string& address, PendingLaunch::Reply reply, Call call);

  // No call starts from now on; queued ones are dropped.
  void close();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  QMetaObject::Connection quitting_;
};

}  // namespace url_launcher
