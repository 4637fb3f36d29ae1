"""The service behind the test node's tunnel: a TCP server that answers each connection with the
address it came from and then echoes every byte until the client closes its side. The source
address shows whether a connection came through the tunnel."""
import socket
import sys
import threading


def serve(conn, peer):
    with conn:
        conn.sendall(("from %s\n" % peer[0]).encode())
        while True:
            data = conn.recv(65536)
            if not data:
                return
            conn.sendall(data)


def main():
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("0.0.0.0", int(sys.argv[1])))
    srv.listen(16)
    print("listening", flush=True)
    while True:
        conn, peer = srv.accept()
        conn.settimeout(30)
        threading.Thread(target=serve, args=(conn, peer), daemon=True).start()


if __name__ == "__main__":
    main()
