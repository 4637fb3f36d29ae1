#ifndef XOQ_SERVICE_NATIVE_H
#define XOQ_SERVICE_NATIVE_H
// The platform hook of the service client.

class XoqServiceNativeAbstract {
  public:
    virtual ~XoqServiceNativeAbstract() = default;
    // Logs, then runs the platform's own preparation.
    virtual void init();

  protected:
    virtual void initNative() = 0;
};

// Linux needs no preparation before the first connection.
class XoqServiceNativeLinux : public XoqServiceNativeAbstract {
  protected:
    void initNative() override {}
};

using XoqServiceNative = XoqServiceNativeLinux;

#endif
