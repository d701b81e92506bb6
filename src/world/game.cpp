#include "world/game.h"

#include "frame/main.h"
#include "frame/myalloc.h"
#include "platform/ints.h"

namespace bombmaze {

Spritelist *head = nullptr;
int lt = 0;
Bomba *bmb = nullptr;
Sprite *sp = nullptr;
Vybuch *vyb = nullptr;
Spritelist **bonusy = nullptr;
int *vybuchy = nullptr;
int *nepritel = nullptr;

void newhead(Spritelist **h)
{
    Spritelist *n = (Spritelist *)mymalloc(sizeof(Spritelist));
    n->s = nullptr;
    n->draw = 0;
    n->obj = nullptr;
    n->typ = TYP_HEAD;
    n->next = n;
    n->prev = n;
    *h = n;
}

void freehead(Spritelist *h)
{
    myfree(h, sizeof(Spritelist));
}

Spritelist *addspr(Spritelist *h, Sprite *s, int typ, void *obj)
{
    Spritelist *n = (Spritelist *)mymalloc(sizeof(Spritelist));
    n->s = s;
    n->draw = 1;
    n->obj = obj;
    n->typ = typ;
    n->next = h;
    n->prev = h->prev;
    h->prev->next = n;
    h->prev = n;
    return n;
}

void delspr(Spritelist *n)
{
    if (n->typ == TYP_HEAD)
        return;
    n->prev->next = n->next;
    n->next->prev = n->prev;
    myfree(n, sizeof(Spritelist));
}

int objsize(int typ)
{
    switch (typ) {
    case TYP_BOMB: return sizeof(Bomba);
    case TYP_EXPLOSION: return sizeof(Vybuch);
    case TYP_TUTON: return sizeof(Tuton);
    case TYP_MUFLON: return sizeof(Muflon);
    default: return 0;
    }
}

void freeobj(int typ, void *obj)
{
    int size = objsize(typ);
    if (size != 0)
        myfree(obj, size);
}

void removeobj(Spritelist *n)
{
    myfree(n->s, sizeof(Sprite));
    freeobj(n->typ, n->obj);
    delspr(n);
}

void addbum(int x, int y)
{
    sp = (Sprite *)mymalloc(sizeof(Sprite));
    sp->xpos = x;
    sp->ypos = y;
    sp->zpos = 64;
    sp->g = &bum[0];
    vyb = (Vybuch *)mymalloc(sizeof(Vybuch));
    vyb->anit = 50;
    vyb->ani = 0;
    addspr(head, sp, TYP_EXPLOSION, vyb);
}

void inittimer(void)
{
    lt = time;
}

int deltatime(void)
{
    int now = time;
    int d = now - lt;
    lt = now;
    return d;
}

}  // namespace bombmaze
