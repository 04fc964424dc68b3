#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>

namespace material {

// The failure a Future carries when its Promise was dropped without an answer.
class AbandonedRequest : public std::runtime_error {
 public:
  AbandonedRequest() : std::runtime_error("the request was abandoned before it answered") {}
};

namespace detail {

// Touched on the UI thread only: answers are posted there before they settle it.
template <typename T>
struct FutureState {
  std::optional<T> value;
  std::exception_ptr error;
  bool settled = false;
  std::coroutine_handle<> waiter;

  void settle(std::optional<T> v, std::exception_ptr e) {
    if (settled) return;
    value = std::move(v);
    error = std::move(e);
    settled = true;
    if (auto w = std::exchange(waiter, {})) w.resume();
  }
};

template <typename T>
void postSettle(std::shared_ptr<FutureState<T>> state, std::optional<T> value, std::exception_ptr error) {
  auto deliver = [state, value = std::move(value), error = std::move(error)]() mutable {
    state->settle(std::move(value), std::move(error));
  };
  // Always queued, even from the UI thread, so an answer never arrives inside the request.
  if (auto* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(deliver), Qt::QueuedConnection);
}

}  // namespace detail

// A value that arrives later, on the UI thread; a Task awaits it with co_await, once.
template <typename T>
class Future {
 public:
  explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}

  bool await_ready() const noexcept { return state_->settled; }
  void await_suspend(std::coroutine_handle<> waiter) noexcept { state_->waiter = waiter; }
  T await_resume() {
    if (state_->error) std::rethrow_exception(state_->error);
    return std::move(*state_->value);
  }

  bool isSettled() const noexcept { return state_->settled; }

 private:
  std::shared_ptr<detail::FutureState<T>> state_;
};

// The answering end of a Future. It may be settled from any thread; the answer reaches the
// UI thread through its event loop. Dropped unsettled, it fails the Future with AbandonedRequest.
template <typename T>
class Promise {
 public:
  Promise() : state_(std::make_shared<detail::FutureState<T>>()) {}
  Promise(Promise&& other) noexcept
      : state_(std::exchange(other.state_, nullptr)), pending_(std::exchange(other.pending_, false)) {}
  Promise& operator=(Promise&& other) noexcept {
    if (this != &other) {
      abandon();
      state_ = std::exchange(other.state_, nullptr);
      pending_ = std::exchange(other.pending_, false);
    }
    return *this;
  }
  Promise(const Promise&) = delete;
  Promise& operator=(const Promise&) = delete;
  ~Promise() { abandon(); }

  // The awaiting end; valid before and after the promise is settled, not once moved from.
  Future<T> future() const {
    if (!state_) throw std::logic_error("future() of a moved-from Promise");
    return Future<T>(state_);
  }

  void resolve(T value) {
    if (std::exchange(pending_, false)) detail::postSettle<T>(state_, std::move(value), nullptr);
  }
  void reject(std::exception_ptr error) {
    if (std::exchange(pending_, false)) detail::postSettle<T>(state_, std::nullopt, std::move(error));
  }
  template <typename E>
  void reject(E error) {
    reject(std::make_exception_ptr(std::move(error)));
  }

  // True until the promise has been resolved, rejected or moved from.
  bool isPending() const noexcept { return pending_; }

 private:
  void abandon() {
    if (pending_) reject(AbandonedRequest());
  }

  std::shared_ptr<detail::FutureState<T>> state_;
  bool pending_ = true;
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

}  // namespace material
