using ZelvoEngine;
using static Literals;

// An explosion or impact: a camera-facing square that plays a short sprite-sheet animation, grows, fades and
// destroys itself, optionally throwing pieces that fly, sag and slow down until it ends. While the animation
// is young it carries the impact its creator gave it; afterwards it is spent.
public class BurstEffect : MonoBehaviour
{
    public Transform pieceParent;
    public GameObject piecePrefab;
    public GameObject piecePayload;
    public GameObject[] pieces = new GameObject[0];
    public Vector3[] pieceDirections = new Vector3[0];
    public float[] pieceSpeeds = new float[0];
    public AudioDirector sharedAudio;
    public Camera viewCamera;
    public Mesh quadMesh;
    public int framesLeft = 6;
    public float scale = 1f;
    public float life = 1f;
    public float frameInterval = 0.5f;
    public float growthRate = 3f;
    public float fadeRate = 1f;
    public float frameWidth = 64f;
    public float frameHeight = 64f;
    public int framesPerVariant = 8;
    public int firstFrame = 64;
    public int variantCount = 8;
    public float sheetHeight = 1024f;
    public float sheetWidth = 1024f;
    public float alpha = 1f;
    public bool fadeWhenDone = true;
    public bool grow = true;
    public bool presetByCaller;
    public bool soundPending = true;
    public bool playSharedSound;
    public bool sharedSoundVariant;
    public bool piecesActive;
    public bool passPayload;
    public float elapsed;
    public float maxLife = 3.5f;
    public bool keepAlive;
    public float frameTimer;
    public int currentFrame;
    public float impact;

    // Texture coordinates are taken on a sheet of this size whatever sheetWidth and sheetHeight say.
    const float UvSheetSize = 1024f;

    public void SetAlpha(float value)
    {
        float a = Mathf.Clamp(value, 0f, 1f);
        Color[] colors = quadMesh.colors;
        for (int i = 0; i < 4; ++i)
            colors[i].a = a;
        quadMesh.colors = colors;
    }

    public void ShowFrame(int frame)
    {
        int perRow = (int)(sheetWidth / frameWidth);
        int rowDivisor = (int)(sheetHeight / frameHeight);
        int column = frame % perRow;
        int row = frame / rowDivisor;
        float x = column * frameWidth;
        float y = row * frameHeight;
        float uLeft = x / UvSheetSize;
        float vTop = 1f - y / UvSheetSize;
        float uSize = frameWidth / UvSheetSize;
        float vSize = frameHeight / UvSheetSize;
        Vector2[] uv = quadMesh.uv;
        uv[3] = new Vector2(uLeft, vTop);
        uv[2] = new Vector2(uLeft + uSize, vTop);
        uv[1] = new Vector2(uLeft, vTop - vSize);
        uv[0] = new Vector2(uLeft + uSize, vTop - vSize);
        quadMesh.uv = uv;
        currentFrame = frame;
    }

    public void BuildQuad()
    {
        Mesh mesh = (GetComponent(typeof(MeshFilter)) as MeshFilter).mesh;
        mesh.Clear();
        mesh.vertices = new Vector3[] { new Vector3(-0.5f, 0f, -0.5f), new Vector3(0.5f, 0f, -0.5f),
                                        new Vector3(-0.5f, 0f, 0.5f), new Vector3(0.5f, 0f, 0.5f) };
        mesh.triangles = new int[] { 0, 1, 2, 3, 2, 1 };
        mesh.normals = new Vector3[4];
        mesh.uv = new Vector2[4];
        mesh.RecalculateBounds();
        mesh.colors = new Color[] { Color.white, Color.white, Color.white, Color.white };
        quadMesh = mesh;
        ShowFrame(64);
    }

    public void PickVariant()
    {
        ShowFrame(firstFrame + Random.RandomRangeInt(0, variantCount) * framesPerVariant);
    }

    public void Restart()
    {
        frameTimer = frameInterval;
        growthRate = 6f;
        alpha = 1f;
        soundPending = true;
    }

    public void Burst(int count, Vector3 direction, float spread)
    {
        BeginPieces(count);
        for (int i = 0; i < count; ++i)
        {
            GameObject piece = Instantiate(piecePrefab) as GameObject;
            RandomSpawner spawner = piece.GetComponent(typeof(RandomSpawner)) as RandomSpawner;
            spawner.limitTotal = true;
            spawner.maxCount = 20;
            if (passPayload)
                spawner.piecePrefab = piecePayload;
            PlacePiece(i, piece);
            float x = Random.Range(-spread, spread);
            float y = Random.Range(-1f, 0.4f);
            float z = Random.Range(-spread, spread);
            pieceDirections[i] = (direction + new Vector3(x, y, z)).normalized;
            pieceSpeeds[i] = Random.Range(70f, 80f);
        }
        piecesActive = true;
    }

    public void Scatter(int count)
    {
        BeginPieces(count);
        for (int i = 0; i < count; ++i)
        {
            PlacePiece(i, Instantiate(piecePrefab) as GameObject);
            float x = Random.Range(-1f, 1f);
            float y = Random.Range(-1f, 0.4f);
            float z = Random.Range(-1f, 1f);
            pieceDirections[i] = new Vector3(x, y, z).normalized;
            pieceSpeeds[i] = Random.Range(80f, 90f);
        }
        piecesActive = true;
    }

    void BeginPieces(int count)
    {
        pieceParent = GameObject.Find(ObjectNameSpawnRoot).transform;
        pieces = new GameObject[count];
        pieceDirections = new Vector3[count];
        pieceSpeeds = new float[count];
    }

    void PlacePiece(int i, GameObject piece)
    {
        piece.transform.position = transform.position;
        piece.transform.parent = pieceParent;
        pieces[i] = piece;
    }

    // The sag and the slowing are per frame, whatever the frame time.
    public void MovePieces()
    {
        for (int i = 0; i < pieces.Length; ++i)
        {
            if (elapsed <= 1f)
                pieces[i].transform.position += pieceDirections[i] * (Time.deltaTime * pieceSpeeds[i]);
            pieceDirections[i].y -= 0.05f;
            pieceSpeeds[i] = Mathf.Max(2.5f, pieceSpeeds[i] - 2.5f);
        }
    }

    public void Start()
    {
        viewCamera = GameObject.Find(ObjectNameCamera).camera as Camera;
        FaceCamera();
        pieceParent = GameObject.Find(ObjectNameSpawnRoot).transform;
        transform.parent = pieceParent;
        if (presetByCaller)
            return;
        BuildQuad();
        framesLeft = 7;
        frameInterval = 0.05f;
        life = 1f;
        playSharedSound = true;
        Restart();
        PickVariant();
    }

    void FaceCamera()
    {
        transform.up = -viewCamera.transform.forward;
    }

    public void Update()
    {
        FaceCamera();
        if (soundPending)
        {
            (GetComponent(typeof(AudioDirector)) as AudioDirector).Play();
            if (playSharedSound)
            {
                if (sharedSoundVariant)
                    sharedAudio.PlayImpact();
                else
                    sharedAudio.PlayExplosion();
            }
            soundPending = false;
        }
        float dt = Time.deltaTime;
        life -= dt;
        frameTimer -= dt;
        elapsed += dt;
        if (piecesActive)
            MovePieces();
        if (fadeWhenDone && framesLeft < 1)
        {
            alpha -= fadeRate * dt;
            SetAlpha(alpha);
        }
        if ((alpha <= 0f && !piecesActive) || elapsed > maxLife)
        {
            foreach (GameObject piece in pieces)
                Destroy(piece);
            Destroy(gameObject);
        }
        if (life <= 0f && !keepAlive)
        {
            alpha = -1f;
            return;
        }
        if (frameTimer <= 0f && framesLeft > 0)
        {
            frameTimer += frameInterval;
            ShowFrame(currentFrame + 1);
            framesLeft -= 1;
        }
        if (framesLeft < 6)
        {
            impact = 0f;
            gameObject.tag = TagSpentBurst;
        }
        if (grow)
            scale += growthRate * dt;
        transform.localScale = new Vector3(scale, scale, scale);
    }
}
