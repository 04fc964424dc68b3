#include "plugins/url_launcher/launch_queue.h"

#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <QCoreApplication>

namespace url_launcher {

struct LaunchQueue::Shared {
  struct Job {
    PendingLaunch::Reply reply;
    Call call;
  };
  struct Lane {
    std::deque<Job> jobs;
    bool busy = false;  // a worker is on this lane
  };

  std::mutex mutex;
  bool closed = false;
  std::map<std::string, Lane> lanes;

  // A worker's life: this lane's jobs, one at a time, until none is left or the queue closes.
  static void drain(const std::shared_ptr<Shared>& shared, const std::string& address) {
    for (;;) {
      std::optional<Job> job;
      {
        const std::scoped_lock lock(shared->mutex);
        const auto lane = shared->lanes.find(address);
        if (shared->closed || lane == shared->lanes.end() || lane->second.jobs.empty()) {
          if (lane != shared->lanes.end()) shared->lanes.erase(lane);
          return;
        }
        job.emplace(std::move(lane->second.jobs.front()));
        lane->second.jobs.pop_front();
      }
      if (!job->reply.wanted()) continue;
      LaunchOutcome outcome;
      try {
        outcome = job->call();
      } catch (...) {
        outcome = {.opened = false, .failure = std::current_exception()};
      }
      job->reply.post(outcome);
    }
  }

  void close() {
    std::map<std::string, Lane> dropped;
    {
      const std::scoped_lock lock(mutex);
      closed = true;
      // Busy lanes stay for their workers to find and remove; their jobs go.
      for (auto& [address, lane] : lanes) dropped[address].jobs = std::exchange(lane.jobs, {});
    }
  }
};

LaunchQueue::LaunchQueue() : shared_(std::make_shared<Shared>()) {
  if (auto* app = QCoreApplication::instance())
    quitting_ =
        QObject::connect(app, &QCoreApplication::aboutToQuit, [shared = shared_] { shared->close(); });
}

LaunchQueue::~LaunchQueue() {
  QObject::disconnect(quitting_);
  close();
}

void LaunchQueue::close() { shared_->close(); }

void LaunchQueue::run(const std::string& address, PendingLaunch::Reply reply, Call call) {
  const std::scoped_lock lock(shared_->mutex);
  if (shared_->closed) return;  // the application is quitting: the request times out unanswered
  Shared::Lane& lane = shared_->lanes[address];
  lane.jobs.push_back({.reply = std::move(reply), .call = std::move(call)});
  if (lane.busy) return;
  try {
    std::thread(&Shared::drain, shared_, address).detach();
  } catch (...) {
    lane.jobs.pop_back();
    if (lane.jobs.empty()) shared_->lanes.erase(address);
    throw;
  }
  lane.busy = true;
}

}  // namespace url_launcher
