// Owner of one POSIX socket descriptor: closes it when the owner goes away.
#pragma once

class UniqueSocket {
 public:
  UniqueSocket() = default;
  explicit UniqueSocket(int descriptor) : fDescriptor(descriptor) {}
  UniqueSocket(UniqueSocket&& other) noexcept;
  UniqueSocket& operator=(UniqueSocket&& other) noexcept;
  UniqueSocket(const UniqueSocket&) = delete;
  UniqueSocket& operator=(const UniqueSocket&) = delete;
  ~UniqueSocket();

  int get() const { return fDescriptor; }
  bool valid() const { return fDescriptor >= 0; }
  void reset();

 private:
  int fDescriptor = -1;
};
