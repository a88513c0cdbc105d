// The one way an edge or a service is swapped: an interface, one process-wide
// pointer to the implementation in use, and a scoped override that holds another
// implementation for as long as it lives.
//
//   class Clock { public: virtual time_t Now() = 0; static Clock& Default(); };
//   time_t t = Seam<Clock>::Get().Now();          // the logic
//   FixedClock fixed;  ScopedSeam<Clock> use(fixed);   // a test, or start-up
//
// An interface with a static Default() always has an implementation: the real
// edge (or the native build's stand-in) until something overrides it. An
// interface without one is optional: Seam<I>::Current() is nullptr until the
// program's start-up (or a test) installs one, and callers say what happens then.
// Overrides nest; each restores exactly what it replaced. Everything here runs on
// the one user-interface thread, so the pointer is not guarded.
#pragma once

namespace vm {

template <class Interface>
class Seam {
 public:
  // The innermost override, else the default, else nullptr.
  static Interface* Current() {
    if (Slot() != nullptr) return Slot();
    if constexpr (requires { Interface::Default(); }) {
      return &Interface::Default();
    } else {
      return nullptr;
    }
  }

  // The implementation in use, for interfaces that have a default.
  static Interface& Get() requires requires { Interface::Default(); }
  { return *Current(); }

 private:
  template <class>
  friend class ScopedSeam;

  static Interface*& Slot() {
    static Interface* current = nullptr;
    return current;
  }
};

// Holds an implementation in place for its lifetime. The implementation must
// outlive the override.
template <class Interface>
class ScopedSeam {
 public:
  explicit ScopedSeam(Interface& implementation) : previous_(Seam<Interface>::Slot()) {
    Seam<Interface>::Slot() = &implementation;
  }
  ~ScopedSeam() { Seam<Interface>::Slot() = previous_; }
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;

 private:
  Interface* previous_;
};

}  // namespace vm
