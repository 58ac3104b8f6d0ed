#pragma once

/// The frustum record of old camera and projector data, read only to carry its values over.
struct Viewport
{
    float orthographicSize;
    float nearClip;
    float farClip;
    float fov;
    float aspect;
    bool isOrthographic;

    Viewport()
        : orthographicSize(100.0f), nearClip(0.1f), farClip(1000.0f), fov(47.0f), aspect(1.0f),
          isOrthographic(false)
    {
    }

    static const char* GetTypeString() { return "Viewport"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stored order differs from the memory order: the orthographic size comes last.
        transfer.Transfer(nearClip, "nearClip");
        transfer.Transfer(farClip, "farClip");
        transfer.Transfer(fov, "fov");
        transfer.Transfer(aspect, "aspect");
        transfer.Transfer(isOrthographic, "is ortho graphic");
        transfer.Transfer(orthographicSize, "orthgraphic size");
    }
};
