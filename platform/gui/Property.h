// Properties of the component classes: read like fields, but reading and
// writing run the component's getter and setter.
#pragma once

#include <functional>
#include <memory>
#include <utility>

template <class T>
class TProperty {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    TProperty(Getter Get, Setter Set) : FGet(std::move(Get)), FSet(std::move(Set)) {}
    TProperty(const TProperty&) = delete;

    TProperty& operator=(const T& Value) {
        FSet(Value);
        return *this;
    }
    TProperty& operator=(const TProperty& Other) {
        FSet(Other());
        return *this;
    }
    operator T() const { return FGet(); }
    T operator()() const { return FGet(); }

private:
    Getter FGet;
    Setter FSet;
};

// A property over a field: the setter stores the value, then calls Changed.
template <class T>
TProperty<T> FieldProperty(T& Field, std::function<void()> Changed = {}) {
    return TProperty<T>([&Field] { return Field; },
                        [&Field, Changed](const T& V) {
                            Field = V;
                            if (Changed) Changed();
                        });
}

// A part of an object that lives and dies with it (a control's font, a
// picture's bitmap); it reads as a plain pointer to the part.
template <class T>
class TOwned {
public:
    template <class... A>
    explicit TOwned(A&&... Args) : FPart(std::make_unique<T>(std::forward<A>(Args)...)) {}
    operator T*() const { return FPart.get(); }
    T* operator->() const { return FPart.get(); }
    T& operator*() const { return *FPart; }

private:
    std::unique_ptr<T> FPart;
};
