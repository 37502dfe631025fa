#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/pooling/list_pool.h"

namespace Corvel::Pooling {

class ListPoolUtils {
public:
    ListPoolUtils() = delete;

    // A scratch list borrowed for one scope: the list goes back to ListPool<T> when the
    // request is disposed or leaves its scope, whichever comes first, also when the work
    // in between throws. Move-only, so exactly one request gives the list back.
    template <typename T>
    class Request {
    public:
        explicit Request(std::shared_ptr<std::vector<T>> list) : _list(std::move(list)) {}
        Request(Request&& other) noexcept : _list(std::move(other._list)) {}
        Request& operator=(Request&& other) noexcept {
            if (this != &other) {
                Dispose();
                _list = std::move(other._list);
            }
            return *this;
        }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        ~Request() { Dispose(); }

        // The held list; null once disposed. Do not keep it past the dispose.
        std::vector<T>* list() const { return _list.get(); }
        std::vector<T>& operator*() const { return *_list; }
        std::vector<T>* operator->() const { return _list.get(); }

        void Dispose() {
            if (_list != nullptr) {
                ListPool<T>::Release(std::exchange(_list, nullptr));
            }
        }

    private:
        std::shared_ptr<std::vector<T>> _list;
    };

    template <typename T>
    static Request<T> Get() {
        return Request<T>(ListPool<T>::Get());
    }
};

}  // namespace Corvel::Pooling
