#pragma once
// EngineHandle: a component's pointer to its physics-world record. A copy of the component
// (a template copy) starts without one, since the record belongs to the original.

namespace plat {

template <class T>
class EngineHandle {
  public:
    EngineHandle() = default;
    EngineHandle(const EngineHandle&) {}
    EngineHandle& operator=(const EngineHandle&) { return *this; }
    T* get() const { return ptr_; }
    void set(T* ptr) { ptr_ = ptr; }

  private:
    T* ptr_ = nullptr;
};

}  // namespace plat
