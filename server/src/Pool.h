#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

// At most `size` connections, made when first needed; a caller takes one for the length of a
// call and waits while every one is taken. A connection whose call threw is dropped, not
// reused, since it may be in the middle of a transaction.
template <typename Connection>
class Pool {
public:
    using Make = std::function<std::unique_ptr<Connection>()>;
    Pool(int size, Make make) : size_(size < 1 ? 1 : size), make_(std::move(make)) {}

    template <typename F>
    auto with(F&& f) {
        std::unique_ptr<Connection> c = take();
        try {
            if constexpr (std::is_void_v<decltype(f(*c))>) {
                f(*c);
                give(std::move(c));
            } else {
                auto result = f(*c);
                give(std::move(c));
                return result;
            }
        } catch (...) {
            lost();
            throw;
        }
    }

private:
    std::unique_ptr<Connection> take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !idle_.empty() || made_ < size_; });
        if (!idle_.empty()) {
            std::unique_ptr<Connection> c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        ++made_;
        lock.unlock();
        try {
            return make_();
        } catch (...) {
            lost();
            throw;
        }
    }
    void give(std::unique_ptr<Connection> c) {
        {
            std::lock_guard lock(mutex_);
            idle_.push_back(std::move(c));
        }
        ready_.notify_one();
    }
    void lost() {
        {
            std::lock_guard lock(mutex_);
            --made_;
        }
        ready_.notify_one();
    }

    int size_;
    Make make_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int made_ = 0;
};

}  // namespace server
