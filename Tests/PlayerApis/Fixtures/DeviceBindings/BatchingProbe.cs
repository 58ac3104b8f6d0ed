using ZelvoEngine;

// The two cubes in front of the camera share a material and are drawn as one batch: frames 4 to 6 hide
// batched geometry, frames 7 to 9 also set the batching threshold to 1, which batches nothing, so the
// cubes are drawn again one by one.
public class BatchingProbe : MonoBehaviour
{
    void Update()
    {
        if (Time.frameCount == 4)
        {
            iPhoneSettings.hideBatchedGeometry = true;
            Debug.Log("batching " + iPhoneSettings.hideBatchedGeometry + " " +
                      iPhoneSettings.dynamicDrawCallBatchingThreshold);
        }
        else if (Time.frameCount == 7)
        {
            iPhoneSettings.dynamicDrawCallBatchingThreshold = 1;
            Debug.Log("batching " + iPhoneSettings.hideBatchedGeometry + " " +
                      iPhoneSettings.dynamicDrawCallBatchingThreshold);
        }
    }
}
