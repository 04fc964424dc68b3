#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "async/app_mailbox.h"

namespace async {

// The failure a Future carries when its Promise was dropped without an answer.
class AbandonedRequest : public std::runtime_error {
 public:
  AbandonedRequest() : std::runtime_error("the request was abandoned before it answered") {}
};

namespace detail {

// What a Future and its Promise share. Touched on the UI thread only: answers reach it as
// work posted through the application's mailbox.
class FutureStateBase : public Waiter {
 public:
  explicit FutureStateBase(std::shared_ptr<AppMailbox> mailbox) : mailbox_(std::move(mailbox)) {}
  FutureStateBase(const FutureStateBase&) = delete;
  FutureStateBase& operator=(const FutureStateBase&) = delete;
  virtual ~FutureStateBase() {
    if (registered_) mailbox_->removeWaiter(this);
  }

  bool answered() const noexcept { return answered_; }

  // Suspends `waiter` until the answer, unless none can ever come (no application, the
  // application has gone, or the request ended unanswered): then the run is destroyed here.
  void suspend(std::coroutine_handle<> waiter) noexcept {
    if (ended_ || !mailbox_ || !mailbox_->isOpen()) {
      waiter.destroy();
      return;
    }
    waiter_ = waiter;
    registered_ = true;
    mailbox_->addWaiter(this);
  }

  // The request ended without an answer: the waiting run ends there, unresumed.
  void end() noexcept {
    if (answered_ || ended_) return;
    ended_ = true;
    abandon();
  }

  void abandon() noexcept override {
    unregister();
    if (auto waiter = std::exchange(waiter_, {})) waiter.destroy();
  }

  const std::shared_ptr<AppMailbox>& mailbox() const noexcept { return mailbox_; }

 protected:
  void markAnswered() noexcept {
    answered_ = true;
    unregister();
    if (auto waiter = std::exchange(waiter_, {})) waiter.resume();
  }

 private:
  void unregister() noexcept {
    if (std::exchange(registered_, false)) mailbox_->removeWaiter(this);
  }

  std::shared_ptr<AppMailbox> mailbox_;
  std::coroutine_handle<> waiter_;
  bool answered_ = false;
  bool ended_ = false;
  bool registered_ = false;
};

template <typename T>
class FutureState final : public FutureStateBase {
 public:
  using FutureStateBase::FutureStateBase;

  void settle(std::optional<T> value, std::exception_ptr error) {
    if (answered()) return;
    value_ = std::move(value);
    error_ = std::move(error);
    markAnswered();
  }

  T take() {
    if (error_) std::rethrow_exception(error_);
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
  std::exception_ptr error_;
};

}  // namespace detail

// A value that arrives later, on the UI thread. Move-only: one run awaits it with co_await,
// once, on the UI thread. When no answer can come any more (the application has gone, or
// the request ended unanswered) the awaiting run is destroyed rather than left suspended.
template <typename T>
class Future {
 public:
  explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}
  Future(Future&&) noexcept = default;
  Future& operator=(Future&&) noexcept = default;
  Future(const Future&) = delete;
  Future& operator=(const Future&) = delete;
  ~Future() = default;

  bool await_ready() const {
    if (!state_) throw std::logic_error("a Future is awaited once, and not once moved from");
    return state_->answered();
  }
  void await_suspend(std::coroutine_handle<> waiter) noexcept {
    // suspend() may destroy the run, and this Future with it: keep the state alive meanwhile.
    const auto state = state_;
    state->suspend(waiter);
  }
  T await_resume() { return std::exchange(state_, nullptr)->take(); }

 private:
  std::shared_ptr<detail::FutureState<T>> state_;
};

// The answering end of a Future.
//
// Thread: made on the UI thread (it binds to the application's mailbox there). It may then
// be moved to any thread and settled (or dropped) there, by whichever one thread holds it;
// the answer always travels to the UI thread as posted work and reaches the awaiting run on
// a later turn of the event loop, never inside the call. Dropped unsettled, it fails the
// Future with AbandonedRequest. An answer that arrives once the application object is being
// destroyed is dropped, and the waiting run is destroyed with the application.
template <typename T>
class Promise {
 public:
  Promise() : state_(std::make_shared<detail::FutureState<T>>(AppMailbox::ofApplication())) {}
  Promise(Promise&& other) noexcept
      : state_(std::exchange(other.state_, nullptr)),
        pending_(std::exchange(other.pending_, false)),
        futureTaken_(other.futureTaken_) {}
  Promise& operator=(Promise&& other) noexcept {
    if (this != &other) {
      abandon();
      state_ = std::exchange(other.state_, nullptr);
      pending_ = std::exchange(other.pending_, false);
      futureTaken_ = other.futureTaken_;
    }
    return *this;
  }
  Promise(const Promise&) = delete;
  Promise& operator=(const Promise&) = delete;
  ~Promise() { abandon(); }

  // The awaiting end, to be taken once: before or after the promise is settled, not once
  // moved from.
  Future<T> future() {
    if (!state_) throw std::logic_error("future() of a moved-from Promise");
    if (std::exchange(futureTaken_, true)) throw std::logic_error("a Promise's future() is taken once");
    return Future<T>(state_);
  }

  void resolve(T value) {
    if (std::exchange(pending_, false)) post(std::optional<T>(std::move(value)), nullptr);
  }
  void reject(std::exception_ptr error) {
    if (std::exchange(pending_, false)) post(std::nullopt, std::move(error));
  }
  template <typename E>
  void reject(E error) {
    reject(std::make_exception_ptr(std::move(error)));
  }
  // Ends the request with no answer at all: the run waiting on it ends there, unresumed and
  // without a failure (for a request whose outcome nobody can know).
  void endUnanswered() {
    if (!std::exchange(pending_, false)) return;
    if (const auto& mailbox = state_->mailbox()) mailbox->post([state = state_] { state->end(); });
  }

  // True until the promise has been resolved, rejected, ended or moved from.
  bool isPending() const noexcept { return pending_; }

 private:
  void abandon() {
    if (pending_) reject(AbandonedRequest());
  }
  // Without a mailbox there is no event loop to deliver to; the Future's run, if any, is
  // destroyed when it tries to wait.
  void post(std::optional<T> value, std::exception_ptr error) {
    if (const auto& mailbox = state_->mailbox())
      mailbox->post([state = state_, value = std::move(value), error = std::move(error)]() mutable {
        state->settle(std::move(value), std::move(error));
      });
  }

  std::shared_ptr<detail::FutureState<T>> state_;
  bool pending_ = true;
  bool futureTaken_ = false;
};

// A Future that already holds its answer (delivered on the next turn of the event loop).
template <typename T>
Future<T> makeReadyFuture(T value) {
  Promise<T> promise;
  auto future = promise.future();
  promise.resolve(std::move(value));
  return future;
}

template <typename T, typename E>
Future<T> makeFailedFuture(E error) {
  Promise<T> promise;
  auto future = promise.future();
  promise.reject(std::move(error));
  return future;
}

}  // namespace async
