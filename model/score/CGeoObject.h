// Base of everything placed on a page of the score.
#pragma once

/// The layout position of a score object: the system (line of music) it was last drawn on and its
/// x position there. Set by the layout pass, never saved.
class CGeoObject {
public:
    CGeoObject() = default;
    CGeoObject(const CGeoObject&) = default;
    CGeoObject& operator=(const CGeoObject&) = default;
    virtual ~CGeoObject() = default;

    /// Copies the layout position of another object.
    virtual void Assign(const CGeoObject& source) {
        systemLine = source.systemLine;
        x = source.x;
    }

    int systemLine = 0; ///< index of the system the object was last drawn on
    int x = 0;          ///< horizontal position on that system
};
