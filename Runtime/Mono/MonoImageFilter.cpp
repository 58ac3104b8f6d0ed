/*
 * Lets a script method take part in a camera's chain of image filters through an adapter object. A
 * map keyed by behaviour owns the adapters, while the chain is handed a plain pointer. Adding
 * therefore needs a camera on the same game object, and removing takes the adapter out of the
 * chain before erasing the map entry destroys it.
 */
#include "Runtime/Mono/MonoImageFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <map>
#include <memory>

namespace
{
class ScriptImageFilter : public ImageFilter
{
public:
    ScriptImageFilter(MonoBehaviour& behaviour, Camera& camera) : m_Behaviour(behaviour), m_Camera(camera) {}

    void RenderImage(RenderTexture* source, RenderTexture* destination) override
    {
        // Comes before the method call so that the script is started before it renders.
        m_Behaviour.CallStartIfNeeded();
        MonoMethod* method = m_Behaviour.GetMethod(kSlotRenderImage);
        MonoObject* instance = m_Behaviour.GetInstance();
        if (method == nullptr || instance == nullptr)
            return;
        void* arguments[2] = {GetMonoWrapper(source), GetMonoWrapper(destination)};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, instance, arguments, &exception);
        if (exception != nullptr)
            LogMonoException(exception, &m_Behaviour);
    }

    int GetSortOrder() const override
    {
        Zelvo::GameObject* gameObject = m_Behaviour.GetGameObjectPtr();
        if (gameObject == nullptr)
            return -1;
        // The index in the component list is the order: a behaviour at index 2 returns 2 and one
        // at index 0 returns 0. A behaviour not found in the list returns -1.
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (gameObject->GetComponentAtIndex(i) == &m_Behaviour)
                return i;
        return -1;
    }

    Camera& GetCamera() const { return m_Camera; }

private:
    MonoBehaviour& m_Behaviour;
    Camera& m_Camera;
};

std::map<MonoBehaviour*, std::unique_ptr<ScriptImageFilter>>& Filters()
{
    static std::map<MonoBehaviour*, std::unique_ptr<ScriptImageFilter>> filters;
    return filters;
}
} // namespace

void AddScriptImageFilter(MonoBehaviour& behaviour)
{
    // A second add must stop here, because assigning to the map again would destroy an adapter
    // whose pointer the chain was given.
    if (!behaviour.HasMethod(kSlotRenderImage) || Filters().count(&behaviour) != 0)
        return;
    Zelvo::GameObject* gameObject = behaviour.GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return;
    auto filter = std::make_unique<ScriptImageFilter>(behaviour, *camera);
    camera->GetImageFilters().AddImageFilter(filter.get());
    Filters()[&behaviour] = std::move(filter);
}

void RemoveScriptImageFilter(MonoBehaviour& behaviour)
{
    auto found = Filters().find(&behaviour);
    if (found == Filters().end())
        return;
    // The camera may be gone already; only a live one still holds the filter.
    Zelvo::GameObject* gameObject = behaviour.GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    // Only addresses are compared, so the stored reference is not read through. A null or
    // different camera skips the removal.
    if (camera == &found->second->GetCamera())
        camera->GetImageFilters().RemoveImageFilter(found->second.get());
    Filters().erase(found);
}
