using System;
using ZelvoEngine;

public class Invoker : MonoBehaviour
{
    void Ping() { TestLog.Add("ping"); }
    void Pong() { TestLog.Add("pong"); }

    public void InvokeNow() { Invoke("Ping", 0.0f); TestLog.Add("scheduled"); }
    public void InvokeLater() { Invoke("Ping", 0.05f); }
    public void Repeat() { InvokeRepeating("Ping", 0.01f, 0.05f); }
    public void Both() { Invoke("Ping", 0.0f); Invoke("Pong", 0.0f); }
    public void CancelPing() { CancelInvoke("Ping"); }
    public void CancelAll() { CancelInvoke(); }
    public void Query() { TestLog.Add(IsInvoking("Ping") + "/" + IsInvoking()); }
    public void InvokeMissing() { Invoke("NoSuchMethod", 0.0f); }

    public void BadRate()
    {
        try
        {
            InvokeRepeating("Ping", 0.0f, 0.000005f);
        }
        catch (ZelvoException e)
        {
            TestLog.Add(e.Message);
        }
        TestLog.Add(IsInvoking("Ping").ToString());
    }
}

public class Receiver : MonoBehaviour
{
    void OnHit() { TestLog.Add(gameObject.name + ":hit"); }
    void TakeInt(int value) { TestLog.Add("int:" + value); }
    void TakeFloat(float value) { TestLog.Add("float:" + value); }
    void TakeString(string value) { TestLog.Add("string:" + value); }
    void TakeTwo(int a, int b) { }
    void OnLevelWasLoaded(int level) { TestLog.Add("level:" + level); }
    void OnApplicationQuit() { TestLog.Add("quit"); }
}

public class Sender : MonoBehaviour
{
    public void Send(string method) { gameObject.SendMessage(method); }
    public void SendValue(string method, object value) { gameObject.SendMessage(method, value); }
    public void Upwards(string method) { SendMessageUpwards(method); }
    public void Broadcast(string method) { BroadcastMessage(method); }
}
