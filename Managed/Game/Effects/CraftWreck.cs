using ZelvoEngine;
using static Literals;

// The crash of a craft: knocks off some of its parts as free bodies, may set it on fire, plays the crash
// sound, lets the body fall and spin, reports the loss, and turns the wreck in a tumbling dive.
public class CraftWreck : MonoBehaviour
{
    public GameObject wreckEffectPrefab;
    public MissionDirector missionDirector;
    public Craft craft;
    public Transform craftTransform;
    public Rigidbody craftBody;
    public Transform rearPart;
    public Transform leftPart;
    public Transform rightPart;
    public Transform corePart;
    public Transform coreChild;
    public float yaw;
    public float pitch;
    public float roll;
    public float rollRate;
    public float yawRate;
    public float pitchRate;

    public Rigidbody Detach(Transform part, Vector3 effectPosition, Vector3 push)
    {
        if (wreckEffectPrefab != null)
        {
            GameObject effect = Instantiate(wreckEffectPrefab) as GameObject;
            RandomSpawner spawner = effect.GetComponent(typeof(RandomSpawner)) as RandomSpawner;
            if (spawner != null)
            {
                spawner.driftDirection = craftTransform.forward;
                spawner.driftSpeed = craftBody.velocity.magnitude;
                spawner.drift = true;
            }
            effect.transform.parent = part;
            effect.transform.localPosition = effectPosition;
        }
        part.parent = null;
        Collider box = part.GetComponent(typeof(BoxCollider)) as Collider;
        if (box != null)
            Destroy(box);
        Component zone = part.GetComponent(typeof(CraftHitZone));
        if (zone != null)
            Destroy(zone);
        Rigidbody body = part.gameObject.AddComponent(typeof(Rigidbody)) as Rigidbody;
        body.isKinematic = false;
        body.drag = 0.33f;
        body.angularDrag = 0;
        float tx = Random.Range(250f, 500f);
        float ty = Random.Range(250f, 500f);
        float tz = Random.Range(250f, 500f);
        body.AddForce((craftTransform.forward + push) * craft.thrust * Random.Range(0.8f, 1.1f));
        body.AddTorque(tx, ty, tz);
        body.WakeUp();
        return body;
    }

    static Transform FindPart(string name)
    {
        GameObject found = GameObject.Find(name);
        return found != null ? found.transform : null;
    }

    void Start()
    {
        MissionDirector director = null;
        GameObject controller = GameObject.Find(ObjectNameGameController);
        if (controller != null)
            director = controller.GetComponent(typeof(MissionDirector)) as MissionDirector;
        craftTransform = craft.transform;
        craftBody = craft.rigidbody as Rigidbody;
        if (craftBody != null)
            craftBody.useGravity = true;
        string name = craft.gameObject.name;
        rearPart = FindPart(name + ObjectNameSuffixRearPart);
        leftPart = FindPart(name + ObjectNameSuffixLeftPart);
        rightPart = FindPart(name + ObjectNameSuffixRightPart);
        corePart = FindPart(name + ObjectNameSuffixCorePart);
        foreach (Transform part in new Transform[] { rearPart, leftPart, rightPart, corePart })
            if (part != null)
                part.gameObject.tag = TagDestroyed;
        Transform child = FindPart(name + ObjectNameSuffixCoreChild);
        if (child != null)
        {
            coreChild = child;
            coreChild.parent = corePart;
        }
        int lost = 0;
        bool partOff = false;
        float spin = 1;
        // A part that was shot off before the crash is gone already: its chance is drawn, but it is skipped.
        if (Random.Range(0f, 1f) < 0.33f && rearPart != null)
        {
            Detach(rearPart, new Vector3(0, 0, -5), new Vector3(0, 0, 0.3f));
            lost += 1;
            partOff = true;
        }
        if (Random.Range(0f, 1f) < 0.33f && leftPart != null)
        {
            Detach(leftPart, new Vector3(-5, 0, 0), new Vector3(-Random.Range(0.3f, 0.7f), 0, 0.3f));
            spin = 1;
            lost += 1;
            partOff = true;
        }
        if (Random.Range(0f, 1f) < 0.33f && rightPart != null)
        {
            Detach(rightPart, new Vector3(5, 0, 0), new Vector3(Random.Range(0.3f, 0.7f), 0, 0.3f));
            spin = -1;
            lost += 1;
            partOff = true;
        }
        if (Random.Range(0f, 1f) < 0.33f)
        {
            craft.Explode();
            lost += 1;
        }
        if (partOff && director != null && director.soundBank != null && craft.audioDirector != null)
            craft.audioDirector.PlayOnSource(director.soundBank.PickRandom(director.soundBank.explosionClips), 0, false,
                                             0, 1, 0, 1);
        if (lost > 2 && director != null)
        {
            if (!craft.isPlayer)
                director.CountShatteredCraft(craft.gameObject);
            director.SpawnEffectA(craftTransform.position, craftTransform.forward, 0.3f, 16, 24);
        }
        if (lost == 0)
            craft.Explode();
        if (craftBody != null)
        {
            craftBody.angularDrag = 0;
            craftBody.AddTorque(craftTransform.forward * Random.Range(50f, 75f) * spin);
        }
        craft.targetThrust = 1500;
        craft.thrustLerp = 0.05f;
        if (!craft.isPlayer)
        {
            if (director != null)
                director.OnTargetDestroyed(craft.gameObject, 5);
            foreach (Transform part in new Transform[] { rearPart, leftPart, rightPart })
                if (part != null)
                    Destroy(part.gameObject, 7.5f);
        }
        ManeuverSequencer sequencer = craft.manoeuvres;
        if (sequencer != null && sequencer.busy)
        {
            roll = sequencer.rollAngle;
            pitch = 360 - sequencer.pitchAngle;
            yaw = sequencer.yawAngle;
            sequencer.AbortManeuver();
        }
        else
            yaw = craft.ComposeRotation().eulerAngles.y;
        rollRate = Random.Range(360f, 540f);
        yawRate = Random.Range(-90f, 90f);
        pitchRate = Random.Range(20f, 40f);
    }

    void Update()
    {
        float dt = Time.deltaTime;
        craftTransform.rotation = Quaternion.Euler(pitch, yaw, roll);
        pitch += pitchRate * dt;
        roll += rollRate * dt;
        yaw += yawRate * dt;
        pitch = Mathf.Clamp(pitch, -50, 90);
    }
}
